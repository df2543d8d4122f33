# Building schedule entries: time and heap per entry.
add_executable(bench_scheduleedit ${CMAKE_CURRENT_LIST_DIR}/bench_scheduleedit.cpp)
target_link_libraries(bench_scheduleedit PRIVATE vimbrel_schedule Qt6::Test)
target_compile_definitions(bench_scheduleedit PRIVATE
  VIMBREL_CONFIG="${CMAKE_SOURCE_DIR}/tests/schedule/fixtures/config.cfg")
