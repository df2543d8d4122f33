vimbrel_add_qtest(tst_logarea LIBS vimbrel_log)
