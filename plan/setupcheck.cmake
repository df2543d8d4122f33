# The beamline setup-change checks on plain values: used by the engine and by run planning.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_setupchange CORE
  SOURCES ${_d}/setupchange.cpp ${_d}/setupchange.h
  LIBS vimbrel_config vimbrel_xray Qt6::Core)
