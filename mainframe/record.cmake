# The run record in the main window: stop after this entry, the run report, schedule recovery.
set(_d ${CMAKE_CURRENT_LIST_DIR})
target_sources(vimbrel_mainframe PRIVATE
  ${_d}/body_record.cpp
  ${_d}/recoverykeeper.cpp ${_d}/recoverykeeper.h
  ${_d}/recoveryoffer.cpp ${_d}/recoveryoffer.h
  ${_d}/runrecorder.cpp ${_d}/runrecorder.h
  ${_d}/recordalarm.cpp ${_d}/recordalarm.h)
target_link_libraries(vimbrel_mainframe PUBLIC vimbrel_record)
