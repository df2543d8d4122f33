# The run record in the main window, end to end against our stand-in server and target.
vimbrel_add_qtest(tst_runrecord LIBS vimbrel_mainframe TIMEOUT 240)
add_dependencies(tst_runrecord tarvo-server dorvak-sim)
target_compile_definitions(tst_runrecord PRIVATE
  VIMBREL_TARVO_SERVER="$<TARGET_FILE:tarvo-server>" VIMBREL_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
# Schedule recovery, with the vimbrel executable killed and started again.
vimbrel_add_qtest(tst_recovery LIBS vimbrel_mainframe TIMEOUT 240)
add_dependencies(tst_recovery vimbrel)
target_compile_definitions(tst_recovery PRIVATE VIMBREL_EXECUTABLE="$<TARGET_FILE:vimbrel>")
# The recovery copy written in its own thread from the rows taken as the save began.
vimbrel_add_qtest(tst_recoverywrite LIBS vimbrel_mainframe)
