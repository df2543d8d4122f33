vimbrel_add_qtest(tst_csv LIBS vimbrel_csv)
