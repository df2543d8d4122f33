vimbrel_add_qtest(tst_targetcommands LIBS vimbrel_exec)
vimbrel_add_qtest(tst_setupchange LIBS vimbrel_exec)
vimbrel_add_qtest(tst_exec LIBS vimbrel_exec SOURCES ${CMAKE_CURRENT_LIST_DIR}/engineharness.h TIMEOUT 120)
vimbrel_add_qtest(tst_execschedule LIBS vimbrel_exec SOURCES ${CMAKE_CURRENT_LIST_DIR}/engineharness.h TIMEOUT 120)
