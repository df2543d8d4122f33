vimbrel_add_qtest(tst_logarea LIBS vimbrel_log)
vimbrel_add_qtest(tst_logfile LIBS vimbrel_log SOURCES ${CMAKE_SOURCE_DIR}/tests/smalldisk.h)
