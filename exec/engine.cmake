# The execution engine and the target's command set; Qt Core only.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_exec CORE
  SOURCES
    ${_d}/exec.cpp ${_d}/exec.h ${_d}/exechold.cpp ${_d}/execends.cpp ${_d}/execrun.cpp ${_d}/execstages.cpp
    ${_d}/execgoon.cpp
    ${_d}/execrefusals.cpp
    ${_d}/execlogcolours.h ${_d}/prompttype.h
    ${_d}/entryvalues.cpp ${_d}/entryvalues.h
    ${_d}/entrysnapshot.cpp ${_d}/entrysnapshot.h
    ${_d}/execbindings.cpp ${_d}/execbindings.h
    ${_d}/scheduleentryaccess.cpp
    ${_d}/targetcommands.cpp ${_d}/targetcommands.h
  LIBS vimbrel_runstate vimbrel_setupchange vimbrel_entry vimbrel_config vimbrel_xray Qt6::Core)
