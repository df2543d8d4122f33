# A schedule entry as data: time per entry and the row codec (its heap: bench_scheduleedit).
add_executable(bench_scheduleentry ${CMAKE_CURRENT_LIST_DIR}/bench_scheduleentry.cpp)
target_link_libraries(bench_scheduleentry PRIVATE bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_scheduleentry PRIVATE
  VIMBREL_CONFIG="${CMAKE_SOURCE_DIR}/tests/schedule/fixtures/config.cfg")
