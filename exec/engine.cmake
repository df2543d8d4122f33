# The execution engine, the target's command set and the beamline setup-change checks.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_exec
  SOURCES
    ${_d}/exec.cpp ${_d}/exec.h ${_d}/exechold.cpp ${_d}/execends.cpp ${_d}/execrun.cpp ${_d}/execstages.cpp
    ${_d}/execgoon.cpp
    ${_d}/execrefusals.cpp
    ${_d}/execlogcolours.h
    ${_d}/entryvalues.cpp ${_d}/entryvalues.h
    ${_d}/entrysnapshot.cpp ${_d}/entrysnapshot.h
    ${_d}/execbindings.cpp ${_d}/execbindings.h
    ${_d}/scheduleentryaccess.cpp
    ${_d}/targetcommands.cpp ${_d}/targetcommands.h
  LIBS vimbrel_runstate vimbrel_execui vimbrel_setupchange vimbrel_msgclient vimbrel_entry vimbrel_schedule vimbrel_blocks vimbrel_config vimbrel_xray
       Qt6::Widgets Qt6::Core)
