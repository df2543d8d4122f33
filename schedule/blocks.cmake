vimbrel_library(vimbrel_blocks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/oneblock.cpp ${CMAKE_CURRENT_LIST_DIR}/oneblock.h
    ${CMAKE_CURRENT_LIST_DIR}/oneblocks.cpp ${CMAKE_CURRENT_LIST_DIR}/oneblocks.h
    ${CMAKE_CURRENT_LIST_DIR}/onelinetext.cpp ${CMAKE_CURRENT_LIST_DIR}/onelinetext.h
    ${CMAKE_SOURCE_DIR}/forms/OneBlock.ui
  LIBS vimbrel_entry vimbrel_xray vimbrel_widgets Qt6::Widgets)
# oneblock.h includes the generated form header, so its users need that folder too.
target_include_directories(vimbrel_blocks PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/vimbrel_blocks_autogen/include)
