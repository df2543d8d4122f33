vimbrel_library(vimbrel_msg CORE
  SOURCES amsg.cpp amsg.h lineassembler.cpp lineassembler.h commandtable.cpp commandtable.h
          serverhistory.cpp serverhistory.h backoff.cpp backoff.h
  LIBS vimbrel_text Qt6::Core)

vimbrel_library(vimbrel_msgclient
  SOURCES tarvo.cpp tarvodispatch.cpp tarvoprobe.cpp tarvo.h connectstat.cpp connectstat.h
          ${CMAKE_SOURCE_DIR}/forms/Tarvo.ui
  LIBS vimbrel_msg Qt6::Widgets Qt6::Network)
