vimbrel_add_qtest(tst_waitwarning LIBS vimbrel_exec vimbrel_execui SOURCES ${CMAKE_CURRENT_LIST_DIR}/engineharness.h TIMEOUT 120)
vimbrel_add_qtest(tst_exechold LIBS vimbrel_exec vimbrel_execui SOURCES ${CMAKE_CURRENT_LIST_DIR}/engineharness.h TIMEOUT 120)
