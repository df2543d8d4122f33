vimbrel_add_qtest(tst_amsg LIBS vimbrel_msg)
vimbrel_add_qtest(tst_lineassembler LIBS vimbrel_msg)
vimbrel_add_qtest(tst_commandtable LIBS vimbrel_msg)
vimbrel_add_qtest(tst_serverhistory LIBS vimbrel_msg)
vimbrel_add_qtest(tst_backoff LIBS vimbrel_msg)
vimbrel_add_qtest(tst_connectstat LIBS vimbrel_msgclient)

vimbrel_add_qtest(tst_tarvo LIBS vimbrel_msgclient Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/tarvofixture.h TIMEOUT 240)
add_dependencies(tst_tarvo tarvo-server)
vimbrel_add_qtest(tst_tarvorecovery LIBS vimbrel_msgclient Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/tarvofixture.h TIMEOUT 240)
add_dependencies(tst_tarvorecovery tarvo-server)
# The probe of a server that stops answering, and reconnect waits fitted into a deadline.
vimbrel_add_qtest(tst_tarvoprobe LIBS vimbrel_msgclient Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/tarvofixture.h TIMEOUT 240)
add_dependencies(tst_tarvoprobe tarvo-server)
