# The run report written during a run, line by line.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_record CORE
  SOURCES ${_d}/runreport.cpp ${_d}/runreport.h
  LIBS vimbrel_text Qt6::Core)
