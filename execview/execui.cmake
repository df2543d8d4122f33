# The execution status panel and the operator prompt window.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_execui
  SOURCES
    ${_d}/execctrl.cpp ${_d}/execctrl.h
    ${_d}/prompt.cpp ${_d}/prompt.h
    ${_d}/prompter.cpp ${_d}/prompter.h
    ${CMAKE_SOURCE_DIR}/forms/ExecCtrl.ui
    ${CMAKE_SOURCE_DIR}/forms/Prompt.ui
    ${CMAKE_SOURCE_DIR}/forms/Prompter.ui
  LIBS vimbrel_runstate Qt6::Widgets)
