# Building schedule entries: time and heap per entry.
add_executable(bench_scheduleedit ${CMAKE_CURRENT_LIST_DIR}/bench_scheduleedit.cpp)
target_link_libraries(bench_scheduleedit PRIVATE vimbrel_schedule bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_scheduleedit PRIVATE
  VIMBREL_CONFIG="${CMAKE_SOURCE_DIR}/tests/schedule/fixtures/config.cfg")
# The row codec and the schedule file: rows per second read into entries and written.
add_executable(bench_rowcodec ${CMAKE_CURRENT_LIST_DIR}/bench_rowcodec.cpp)
target_link_libraries(bench_rowcodec PRIVATE bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_rowcodec PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Memory per entry: as data, in the main window, and over repeated loads with Clear on Load.
add_executable(bench_entrymemory ${CMAKE_CURRENT_LIST_DIR}/bench_entrymemory.cpp)
target_link_libraries(bench_entrymemory PRIVATE vimbrel_startup vimbrel_mainframe bench_schedulemaker Qt6::Test)
target_compile_definitions(bench_entrymemory PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
