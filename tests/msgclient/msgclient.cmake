vimbrel_add_qtest(tst_amsg LIBS vimbrel_msg)
