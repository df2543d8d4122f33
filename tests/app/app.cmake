# Runs the vimbrel executable as a child process.
vimbrel_add_qtest(tst_startup LIBS Qt6::Core TIMEOUT 240)
add_dependencies(tst_startup vimbrel)
vimbrel_add_qtest(tst_translations LIBS vimbrel_startup)
# One Japanese term per concept in the catalog and its dictionaries, and the check itself.
find_program(VIMBREL_PYTHON3 python3 REQUIRED)
add_test(NAME catalog_terms COMMAND ${VIMBREL_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check_terms.py)
add_test(NAME tst_check_terms COMMAND ${VIMBREL_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/test_check_terms.py)
