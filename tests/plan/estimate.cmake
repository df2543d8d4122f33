# Run planning: estimates and learning, the plan with the end of beamtime and the operator's
# next action, and the plan view in the main window.
vimbrel_add_qtest(tst_runestimator LIBS vimbrel_plan)
vimbrel_add_qtest(tst_runplan LIBS vimbrel_plan)
vimbrel_add_qtest(tst_runtimeline LIBS vimbrel_plan)
vimbrel_add_qtest(tst_runplanview LIBS vimbrel_mainframe TIMEOUT 120
  SOURCES ${CMAKE_SOURCE_DIR}/tests/mainframe/publishedrun.h)
vimbrel_add_qtest(tst_setupchange LIBS vimbrel_setupchange)
vimbrel_add_qtest(tst_runplanner LIBS vimbrel_mainframe)
