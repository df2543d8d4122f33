vimbrel_add_qtest(tst_tarvoserver LIBS vimbrel_msg Qt6::Network)
add_dependencies(tst_tarvoserver tarvo-server)
