# vimbrel_add_qtest(<name> [SOURCES extra.cpp ...] LIBS <libs...>)
# One Qt Test executable per class, from tst_<name>.cpp in the calling folder, run offscreen by CTest;
# application data (schedule recovery) goes to the build tree, never to the user's folders.
function(vimbrel_add_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${name}.cpp ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VIMBREL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VIMBREL_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data")
endfunction()
