# The status service's share of the window's thread with a 500-row schedule.
add_executable(bench_statusfeed ${CMAKE_CURRENT_LIST_DIR}/bench_statusfeed.cpp)
target_link_libraries(bench_statusfeed PRIVATE vimbrel_mainframe bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_statusfeed PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
