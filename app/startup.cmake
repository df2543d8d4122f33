vimbrel_library(vimbrel_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup.cpp ${CMAKE_CURRENT_LIST_DIR}/startup.h
          ${CMAKE_CURRENT_LIST_DIR}/translations.cpp ${CMAKE_CURRENT_LIST_DIR}/translations.h
  LIBS vimbrel_config vimbrel_xray vimbrel_mainframe Qt6::Widgets)
# The Japanese catalog, built in as ":Vimbrel_ja_JP.qm".
qt_add_translations(vimbrel_startup
  TS_FILES ${CMAKE_SOURCE_DIR}/resources/Vimbrel_ja_JP.ts
  RESOURCE_PREFIX "/")
target_compile_definitions(vimbrel_startup PRIVATE VIMBREL_VERSION="${PROJECT_VERSION}")
