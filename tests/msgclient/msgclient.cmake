vimbrel_add_qtest(tst_amsg LIBS vimbrel_msg)
vimbrel_add_qtest(tst_lineassembler LIBS vimbrel_msg)
vimbrel_add_qtest(tst_commandtable LIBS vimbrel_msg)
vimbrel_add_qtest(tst_serverhistory LIBS vimbrel_msg)
vimbrel_add_qtest(tst_backoff LIBS vimbrel_msg)
vimbrel_add_qtest(tst_connectstat LIBS vimbrel_msgclient)

vimbrel_add_qtest(tst_tarvo LIBS vimbrel_msgclient Qt6::Network TIMEOUT 240)
add_dependencies(tst_tarvo tarvo-server)
