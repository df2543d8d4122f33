vimbrel_add_qtest(tst_configstore LIBS vimbrel_config)
vimbrel_add_qtest(tst_tables LIBS vimbrel_config)
# Runs the vimbrel executable as a child process.
if(TARGET vimbrel)
  vimbrel_add_qtest(tst_startup LIBS Qt6::Core TIMEOUT 240)
  add_dependencies(tst_startup vimbrel)
endif()
vimbrel_add_qtest(tst_translations LIBS vimbrel_startup)
