vimbrel_library(vimbrel_widgets
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fileselectdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/fileselectdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/layoutframe.cpp ${CMAKE_CURRENT_LIST_DIR}/layoutframe.h
    ${CMAKE_CURRENT_LIST_DIR}/entrylistarea.cpp ${CMAKE_CURRENT_LIST_DIR}/entrylistarea.h
    ${CMAKE_CURRENT_LIST_DIR}/loadprogress.cpp ${CMAKE_CURRENT_LIST_DIR}/loadprogress.h
    ${CMAKE_CURRENT_LIST_DIR}/screenfit.cpp ${CMAKE_CURRENT_LIST_DIR}/screenfit.h
    ${CMAKE_CURRENT_LIST_DIR}/plaintips.cpp ${CMAKE_CURRENT_LIST_DIR}/plaintips.h
    ${CMAKE_CURRENT_LIST_DIR}/announce.cpp ${CMAKE_CURRENT_LIST_DIR}/announce.h
    ${CMAKE_SOURCE_DIR}/forms/LayoutFrame.ui
  LIBS Qt6::Widgets)
# layoutframe.h includes the generated form header, so its users need that folder too.
target_include_directories(vimbrel_widgets PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/vimbrel_widgets_autogen/include)
