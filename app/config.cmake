vimbrel_library(vimbrel_config CORE
  SOURCES configstore.cpp configstore.h tables.cpp tables.h
  LIBS vimbrel_text Qt6::Core)
