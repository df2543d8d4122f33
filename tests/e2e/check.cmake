# vimbrel -check and -rehearse, run as the operator runs them (the rehearsal starts the
# stand-ins itself, from beside the executable).
vimbrel_add_qtest(tst_check LIBS Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h TIMEOUT 600)
add_dependencies(tst_check vimbrel tarvo-server dorvak-sim)
target_compile_definitions(tst_check PRIVATE
  E2E_VIMBREL="$<TARGET_FILE:vimbrel>"
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
