vimbrel_add_qtest(tst_xraydatabase LIBS vimbrel_xray)
vimbrel_add_qtest(tst_xraytable LIBS vimbrel_xray)
vimbrel_add_qtest(tst_units LIBS vimbrel_xray)

# A child process that loads a table the way start-up does, to watch the fatal exit.
add_executable(xray_fatal_loader ${CMAKE_CURRENT_LIST_DIR}/xray_fatal_loader.cpp)
target_link_libraries(xray_fatal_loader PRIVATE vimbrel_xray)
vimbrel_add_qtest(tst_xrayfatal LIBS vimbrel_xray)
add_dependencies(tst_xrayfatal xray_fatal_loader)
target_compile_definitions(tst_xrayfatal PRIVATE XRAY_FATAL_LOADER="$<TARGET_FILE:xray_fatal_loader>")

# The committed table is what the generator writes (skipped without python3-xraylib).
add_test(NAME gen_xraytable_uptodate
  COMMAND sh -c "/usr/bin/python3 -c 'import xraylib' 2>/dev/null || exit 77; /usr/bin/python3 '${CMAKE_SOURCE_DIR}/tools/gen_xraytable.py' '${CMAKE_CURRENT_BINARY_DIR}/XrayDataBase2.generated.txt' && cmp '${CMAKE_CURRENT_BINARY_DIR}/XrayDataBase2.generated.txt' '${CMAKE_SOURCE_DIR}/resources/XrayDataBase2.txt'")
set_tests_properties(gen_xraytable_uptodate PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
