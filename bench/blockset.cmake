# The block sets of an entry as data: time and heap per pair, and the cost of edits.
add_executable(bench_blockset ${CMAKE_CURRENT_LIST_DIR}/bench_blockset.cpp)
target_link_libraries(bench_blockset PRIVATE vimbrel_entry Qt6::Test)
