vimbrel_add_qtest(tst_xraydatabase LIBS vimbrel_xray)
vimbrel_add_qtest(tst_xraytable LIBS vimbrel_xray)
vimbrel_add_qtest(tst_units LIBS vimbrel_xray)

# A child process that loads a table the way start-up does, to watch the fatal exit.
add_executable(xray_fatal_loader ${CMAKE_CURRENT_LIST_DIR}/xray_fatal_loader.cpp)
target_link_libraries(xray_fatal_loader PRIVATE vimbrel_xray)
vimbrel_add_qtest(tst_xrayfatal LIBS vimbrel_xray)
add_dependencies(tst_xrayfatal xray_fatal_loader)
target_compile_definitions(tst_xrayfatal PRIVATE XRAY_FATAL_LOADER="$<TARGET_FILE:xray_fatal_loader>")
