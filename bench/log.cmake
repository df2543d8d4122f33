# The log window under a burst of lines.
add_executable(bench_logarea ${CMAKE_CURRENT_LIST_DIR}/bench_logarea.cpp)
target_link_libraries(bench_logarea PRIVATE vimbrel_log Qt6::Test)
