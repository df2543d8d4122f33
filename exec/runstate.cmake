# The run's state as a value and its publisher: what the window, the panel and the status
# service read of the run.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_runstate CORE
  SOURCES ${_d}/runstate.cpp ${_d}/runstate.h
  LIBS Qt6::Core)
