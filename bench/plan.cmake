# Run planning: the cost of re-planning a schedule (done at every edit and clock tick).
add_executable(bench_runplan ${CMAKE_CURRENT_LIST_DIR}/bench_runplan.cpp)
target_link_libraries(bench_runplan PRIVATE vimbrel_mainframe Qt6::Test)
target_compile_definitions(bench_runplan PRIVATE
  VIMBREL_CONFIG="${CMAKE_SOURCE_DIR}/tests/plan/fixtures/tables.cfg")
