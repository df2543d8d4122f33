# Run record: stop after this entry in the engine, the run report file.
vimbrel_add_qtest(tst_stopafterentry LIBS vimbrel_exec vimbrel_execui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../exec/engineharness.h TIMEOUT 120)
vimbrel_add_qtest(tst_runreport LIBS vimbrel_record SOURCES ${CMAKE_SOURCE_DIR}/tests/smalldisk.h)
