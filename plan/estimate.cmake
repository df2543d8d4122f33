# Run planning: entry estimates that learn from the run, the end of beamtime, the operator's next action.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_plan CORE
  SOURCES
    ${_d}/planentry.h
    ${_d}/runestimator.cpp ${_d}/runestimator.h
    ${_d}/runplan.cpp ${_d}/runplan.h
    ${_d}/runtimeline.cpp ${_d}/runtimeline.h
    ${_d}/beamtime.cpp ${_d}/beamtime.h
  LIBS vimbrel_setupchange vimbrel_config vimbrel_xray Qt6::Core)
