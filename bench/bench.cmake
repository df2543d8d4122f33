# Benchmarks of the work operators feel; scripts/bench builds them (Release) and runs them.
find_package(benchmark QUIET)

# Message lines: parsing and line assembly, lines per second.
if(benchmark_FOUND)
  add_executable(bench_amsg ${CMAKE_CURRENT_LIST_DIR}/bench_amsg.cpp)
  target_link_libraries(bench_amsg PRIVATE vimbrel_msg benchmark::benchmark)
else()
  message(STATUS "Google Benchmark not found (libbenchmark-dev): bench_amsg is not built")
endif()

# Configuration reading: a 10,000-line file with includes.
if(benchmark_FOUND)
  add_executable(bench_config ${CMAKE_CURRENT_LIST_DIR}/bench_config.cpp)
  target_link_libraries(bench_config PRIVATE vimbrel_config benchmark::benchmark)
endif()

# Schedules for the whole-program benchmarks, written by the entry model and the CSV file.
add_library(bench_schedulemaker STATIC
  ${CMAKE_CURRENT_LIST_DIR}/schedulemaker.cpp ${CMAKE_CURRENT_LIST_DIR}/schedulemaker.h)
target_link_libraries(bench_schedulemaker PUBLIC vimbrel_csv vimbrel_entry vimbrel_config vimbrel_xray)
add_executable(bench_makeschedule ${CMAKE_CURRENT_LIST_DIR}/makeschedule.cpp)
target_link_libraries(bench_makeschedule PRIVATE bench_schedulemaker)

# Whole-program figures from outside: start-up, dead time of a run, idle CPU. The program
# and the stand-ins run as processes of their own; this links only the line parser.
add_executable(bench_process ${CMAKE_CURRENT_LIST_DIR}/bench_process.cpp)
target_link_libraries(bench_process PRIVATE vimbrel_msg Qt6::Network)
