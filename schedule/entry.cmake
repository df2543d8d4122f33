# The entry model: a schedule entry and its block sets as data, without widgets.
vimbrel_library(vimbrel_entry CORE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/blockset.cpp ${CMAKE_CURRENT_LIST_DIR}/blockset.h
    ${CMAKE_CURRENT_LIST_DIR}/oneline.cpp ${CMAKE_CURRENT_LIST_DIR}/oneline.h
  LIBS vimbrel_xray Qt6::Core)
