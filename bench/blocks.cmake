# Building the two block sets of an entry: time and heap per pair.
add_executable(bench_oneblocks ${CMAKE_CURRENT_LIST_DIR}/bench_oneblocks.cpp)
target_link_libraries(bench_oneblocks PRIVATE vimbrel_blocks Qt6::Test)
