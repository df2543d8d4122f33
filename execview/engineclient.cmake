# The engine's ties to the message-server client, and its log lines in their colours.
set(_d ${CMAKE_CURRENT_LIST_DIR})
vimbrel_library(vimbrel_engineclient
  SOURCES ${_d}/engineclient.cpp ${_d}/engineclient.h ${_d}/execlogcolour.h
  LIBS vimbrel_exec vimbrel_msgclient Qt6::Widgets Qt6::Core)
