# -check and -rehearse: a schedule checked and rehearsed without a window; start-up answers
# them before the window's application object exists.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_check
  SOURCES ${_d}/schedulecheck.cpp ${_d}/schedulecheck.h ${_d}/rehearsal.cpp ${_d}/rehearsal.h
  LIBS vimbrel_config vimbrel_xray vimbrel_csv vimbrel_plan vimbrel_mainframe Qt6::Core)
target_sources(vimbrel_startup PRIVATE ${_d}/checkmain.cpp ${_d}/checkmain.h)
target_link_libraries(vimbrel_startup PUBLIC vimbrel_check)
