vimbrel_library(vimbrel_blocks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/oneblock.cpp ${CMAKE_CURRENT_LIST_DIR}/oneblock.h
    ${CMAKE_CURRENT_LIST_DIR}/oneblocks.cpp ${CMAKE_CURRENT_LIST_DIR}/oneblocks.h
    ${CMAKE_SOURCE_DIR}/forms/OneBlock.ui
  LIBS vimbrel_xray Qt6::Widgets)
