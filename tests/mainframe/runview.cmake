# Each entry's state through a run.
vimbrel_add_qtest(tst_runprogress LIBS vimbrel_mainframe)
# The entries' looks as the published run state tells.
vimbrel_add_qtest(tst_runlooks LIBS vimbrel_mainframe)
# What the window shows of a run, end to end: the main window in the test process against our
# stand-in server and target on 127.0.0.1.
vimbrel_add_qtest(tst_runview LIBS vimbrel_mainframe Qt6::Network
  SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/runrig.h ${CMAKE_CURRENT_LIST_DIR}/runviewfixture.h TIMEOUT 600)
add_dependencies(tst_runview tarvo-server dorvak-sim)
target_compile_definitions(tst_runview PRIVATE
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>" E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
# Not a test: takes the screenshots of a run's entries and of the prompt window (scripts/screenshots).
add_executable(screens_runview ${CMAKE_CURRENT_LIST_DIR}/screens_runview.cpp)
target_link_libraries(screens_runview PRIVATE vimbrel_mainframe vimbrel_startup Qt6::Test Qt6::Network)
target_compile_definitions(screens_runview PRIVATE
  VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>" E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
add_dependencies(screens_runview tarvo-server dorvak-sim)
# An entry's run state without colour, and what assistive technology hears of the windows.
vimbrel_add_qtest(tst_runstateaccess LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/publishedrun.h)
