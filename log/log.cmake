# The log window and its log file.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_log
  SOURCES
    ${_d}/logarea.cpp ${_d}/logarea.h
    ${_d}/logfile.cpp ${_d}/logfile.h
    ${CMAKE_SOURCE_DIR}/forms/LogArea.ui
  LIBS vimbrel_text Qt6::Widgets)
