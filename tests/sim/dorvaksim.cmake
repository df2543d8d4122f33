# Tests of our stand-in target dorvak-sim: its pieces directly, its process on loopback.
vimbrel_add_qtest(tst_targetmodel LIBS dorvaksim_core)
vimbrel_add_qtest(tst_simlinebuffer LIBS dorvaksim_core)
vimbrel_add_qtest(tst_simlogin LIBS dorvaksim_core)
vimbrel_add_qtest(tst_dorvaksim LIBS Qt6::Network)
add_dependencies(tst_dorvaksim dorvak-sim)
target_compile_definitions(tst_dorvaksim PRIVATE DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
# Through our stand-in message server.
vimbrel_add_qtest(tst_dorvaksimtarvo LIBS Qt6::Network)
add_dependencies(tst_dorvaksimtarvo dorvak-sim tarvo-server)
target_compile_definitions(tst_dorvaksimtarvo PRIVATE
  DORVAK_SIM="$<TARGET_FILE:dorvak-sim>" TARVO_SERVER="$<TARGET_FILE:tarvo-server>")
