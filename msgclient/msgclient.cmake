vimbrel_library(vimbrel_msg CORE
  SOURCES amsg.cpp amsg.h lineassembler.cpp lineassembler.h commandtable.cpp commandtable.h
          serverhistory.cpp serverhistory.h
  LIBS vimbrel_text Qt6::Core)
