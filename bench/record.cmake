# The run record in the GUI thread: a recovery save of a long schedule, a run-report line.
add_executable(bench_record ${CMAKE_CURRENT_LIST_DIR}/bench_record.cpp)
target_link_libraries(bench_record PRIVATE vimbrel_mainframe bench_schedulemaker)
target_compile_definitions(bench_record PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
