# Run planning against our stand-in server and target on 127.0.0.1: the prompts foreseen are
# the prompts the engine raises, and every entry that ends well is learned from.
vimbrel_add_qtest(tst_runplanlive LIBS vimbrel_mainframe Qt6::Network
  SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/runrig.h TIMEOUT 600)
add_dependencies(tst_runplanlive tarvo-server dorvak-sim)
target_compile_definitions(tst_runplanlive PRIVATE
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
