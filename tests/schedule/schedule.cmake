vimbrel_add_qtest(tst_scheduleedit SOURCES entryfixture.h LIBS vimbrel_schedule)
vimbrel_add_qtest(tst_blockfile SOURCES entryfixture.h LIBS vimbrel_schedule)
vimbrel_add_qtest(tst_entrychecks SOURCES entryfixture.h LIBS vimbrel_schedule)
vimbrel_add_qtest(tst_entryfocus SOURCES entryfixture.h LIBS vimbrel_schedule)
