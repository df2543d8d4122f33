# The execution engine: CPU cost of a long held wait, and the dead time between entries.
add_executable(bench_exec ${CMAKE_CURRENT_LIST_DIR}/bench_exec.cpp ${CMAKE_SOURCE_DIR}/tests/exec/engineharness.h)
target_include_directories(bench_exec PRIVATE ${CMAKE_SOURCE_DIR}/tests/exec)
target_link_libraries(bench_exec PRIVATE vimbrel_exec vimbrel_execui Qt6::Test)
