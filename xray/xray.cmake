vimbrel_library(vimbrel_xray CORE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/xraydatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/xraydatabase.h
    ${CMAKE_CURRENT_LIST_DIR}/units.cpp ${CMAKE_CURRENT_LIST_DIR}/units.h
  LIBS Qt6::Core)
# The built-in element table, reachable as ":XrayDataBase2.txt".
qt_add_resources(vimbrel_xray xraytable
  PREFIX "/"
  BASE ${CMAKE_SOURCE_DIR}/resources
  FILES ${CMAKE_SOURCE_DIR}/resources/XrayDataBase2.txt)
