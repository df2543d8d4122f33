# Another node's long command and forged header against the main window: event-loop stalls.
add_executable(bench_othernodes ${CMAKE_CURRENT_LIST_DIR}/bench_othernodes.cpp)
target_link_libraries(bench_othernodes PRIVATE vimbrel_mainframe Qt6::Network Qt6::Test)
target_compile_definitions(bench_othernodes PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VIMBREL_BINARY_DIR="${CMAKE_BINARY_DIR}" E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
add_dependencies(bench_othernodes tarvo-server)
