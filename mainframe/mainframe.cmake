vimbrel_library(vimbrel_mainframe
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/body.cpp ${CMAKE_CURRENT_LIST_DIR}/body.h
    ${CMAKE_SOURCE_DIR}/forms/Body.ui
  LIBS vimbrel_config Qt6::Widgets)
