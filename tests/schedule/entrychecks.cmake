vimbrel_add_qtest(tst_entrychecks SOURCES entryfixture.h LIBS vimbrel_schedule)
# The field each warning of an entry is about.
vimbrel_add_qtest(tst_entrywarnings SOURCES entryfixture.h LIBS vimbrel_entry)
# One table of block position texts through every reader of them.
vimbrel_add_qtest(tst_positiontext SOURCES entryfixture.h LIBS vimbrel_entry)
# How often one edit validates its entry.
vimbrel_add_qtest(tst_entryvalidationcount SOURCES entryfixture.h LIBS vimbrel_schedule vimbrel_entry)
# A block file's bytes through its parser.
vimbrel_add_qtest(tst_blockfileparse LIBS vimbrel_entry)
# The checks an entry keeps until it changes.
vimbrel_add_qtest(tst_entrycheckskept SOURCES entryfixture.h LIBS vimbrel_schedule vimbrel_entry)
