vimbrel_library(vimbrel_schedule
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scheduleedit.cpp ${CMAKE_CURRENT_LIST_DIR}/scheduleedit.h
    ${CMAKE_CURRENT_LIST_DIR}/blockfiledialog.cpp ${CMAKE_CURRENT_LIST_DIR}/entrystyle.h
    ${CMAKE_SOURCE_DIR}/forms/ScheduleEdit.ui
  LIBS vimbrel_entry vimbrel_blocks vimbrel_widgets vimbrel_config vimbrel_xray vimbrel_msg Qt6::Widgets)
# scheduleedit.h and oneblock.h include generated form headers, so their users need those folders too.
target_include_directories(vimbrel_schedule PUBLIC
  ${CMAKE_CURRENT_BINARY_DIR}/vimbrel_schedule_autogen/include
  ${CMAKE_CURRENT_BINARY_DIR}/vimbrel_blocks_autogen/include)
