# The main window: schedule list, run control, the target's events, unattended runs.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_mainframe
  SOURCES
    ${_d}/body.cpp ${_d}/body.h
    ${_d}/body_run.cpp
    ${_d}/schedulelist.cpp ${_d}/schedulelist.h ${_d}/schedulelistundo.cpp
    ${_d}/scheduleundo.cpp ${_d}/scheduleundo.h ${_d}/unsavedguard.cpp ${_d}/unsavedguard.h
    ${_d}/body_undo.cpp
    ${_d}/body_operator.cpp
    ${_d}/targetevents.cpp ${_d}/targetevents.h
    ${_d}/autorun.cpp ${_d}/autorun.h
    ${_d}/keyboardshortcuts.cpp ${_d}/keyboardshortcuts.h
    ${_d}/stdinlines.cpp ${_d}/stdinlines.h
    ${_d}/datafileclashes.cpp ${_d}/datafileclashes.h
    ${_d}/entrysearch.cpp ${_d}/entrysearch.h ${_d}/entryfinder.cpp ${_d}/entryfinder.h
    ${_d}/windowrole.cpp ${_d}/windowrole.h
    ${CMAKE_SOURCE_DIR}/forms/Body.ui
  LIBS vimbrel_exec vimbrel_execui vimbrel_engineclient vimbrel_csv vimbrel_schedule vimbrel_msgclient vimbrel_log
       vimbrel_widgets vimbrel_config vimbrel_text Qt6::Widgets)
