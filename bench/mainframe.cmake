# A long schedule in the main window: loading, saving and validating 500 rows.
add_executable(bench_mainframe ${CMAKE_CURRENT_LIST_DIR}/bench_mainframe.cpp)
target_link_libraries(bench_mainframe PRIVATE vimbrel_mainframe bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_mainframe PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Memory over repeated loads with Clear on Load (the cut buffer's bound).
add_executable(bench_cutbuffer ${CMAKE_CURRENT_LIST_DIR}/bench_cutbuffer.cpp)
target_link_libraries(bench_cutbuffer PRIVATE vimbrel_mainframe bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_cutbuffer PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
