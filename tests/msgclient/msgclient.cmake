vimbrel_add_qtest(tst_amsg LIBS vimbrel_msg)

vimbrel_add_qtest(tst_tarvo LIBS vimbrel_msgclient Qt6::Network TIMEOUT 240)
add_dependencies(tst_tarvo tarvo-server)
