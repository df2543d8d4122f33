# The main window's event-loop stalls at a schedule's length, against our stand-in server and
# target; BENCH_STALLS_ENTRIES gives the length.
add_executable(bench_stalls ${CMAKE_CURRENT_LIST_DIR}/bench_stalls.cpp)
target_link_libraries(bench_stalls PRIVATE vimbrel_mainframe bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_stalls PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>" E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
add_dependencies(bench_stalls tarvo-server dorvak-sim)
