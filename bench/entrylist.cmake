# A scrolling list that builds its rows on demand: set-up and scrolling of 5,000 heavy rows.
add_executable(bench_entrylistarea ${CMAKE_CURRENT_LIST_DIR}/bench_entrylistarea.cpp)
target_link_libraries(bench_entrylistarea PRIVATE vimbrel_widgets Qt6::Test)
