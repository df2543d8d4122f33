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
