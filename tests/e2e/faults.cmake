# Fault tests: the server, the target or the network misbehaving, and nothing lost on a crash.
set(_faults_defs
  VIMBREL_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  VIMBREL_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>"
  VIMBREL_FAULTS_CHILD="$<TARGET_FILE:faults-child>")
set(_faults_headers ${CMAKE_CURRENT_LIST_DIR}/faultsbody.h ${CMAKE_CURRENT_LIST_DIR}/faultsrig.h ${CMAKE_CURRENT_LIST_DIR}/fakeserver.h
  ${CMAKE_CURRENT_LIST_DIR}/simprocesses.h)

add_executable(faults-child ${CMAKE_CURRENT_LIST_DIR}/faults_child.cpp)
target_link_libraries(faults-child PRIVATE vimbrel_csv vimbrel_schedule vimbrel_log vimbrel_config vimbrel_xray
  Qt6::Widgets)
target_compile_definitions(faults-child PRIVATE VIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

foreach(t tst_faultsnetwork tst_faultsclient tst_faultsnothinglost tst_faultsrestart tst_closeduringrun)
  vimbrel_add_qtest(${t} LIBS vimbrel_mainframe Qt6::Network SOURCES ${_faults_headers} TIMEOUT 240)
  target_compile_definitions(${t} PRIVATE ${_faults_defs})
  add_dependencies(${t} tarvo-server dorvak-sim faults-child)
endforeach()
