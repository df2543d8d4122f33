# End-to-end runs against our stand-in server and target on 127.0.0.1: the vimbrel
# executable in unattended runs, and the main window in the test process for the run controls.
set(_e2e_tools
  E2E_VIMBREL="$<TARGET_FILE:vimbrel>"
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")

vimbrel_add_qtest(tst_runschedule LIBS Qt6::Network
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h ${CMAKE_CURRENT_LIST_DIR}/vimbrelrun.h TIMEOUT 600)
add_dependencies(tst_runschedule vimbrel tarvo-server dorvak-sim)
target_compile_definitions(tst_runschedule PRIVATE ${_e2e_tools})

vimbrel_add_qtest(tst_runcontrol LIBS vimbrel_mainframe Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h TIMEOUT 600)
add_dependencies(tst_runcontrol tarvo-server dorvak-sim)
target_compile_definitions(tst_runcontrol PRIVATE ${_e2e_tools})

vimbrel_add_qtest(tst_othernodes LIBS vimbrel_mainframe Qt6::Network
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h ${CMAKE_CURRENT_LIST_DIR}/othernode.h TIMEOUT 300)
add_dependencies(tst_othernodes tarvo-server)
target_compile_definitions(tst_othernodes PRIVATE ${_e2e_tools})

vimbrel_add_qtest(tst_reconnect LIBS vimbrel_mainframe Qt6::Network
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h TIMEOUT 300)
add_dependencies(tst_reconnect tarvo-server dorvak-sim)
target_compile_definitions(tst_reconnect PRIVATE ${_e2e_tools})

vimbrel_add_qtest(tst_refusals LIBS Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h TIMEOUT 600)
add_dependencies(tst_refusals vimbrel tarvo-server dorvak-sim)
target_compile_definitions(tst_refusals PRIVATE ${_e2e_tools})
vimbrel_add_qtest(tst_endevents LIBS vimbrel_mainframe Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h TIMEOUT 300)
add_dependencies(tst_endevents vimbrel tarvo-server dorvak-sim)
target_compile_definitions(tst_endevents PRIVATE ${_e2e_tools})
# Unattended runs that must not end well or not start yet, and a server away or hung.
vimbrel_add_qtest(tst_startgates LIBS Qt6::Network
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h ${CMAKE_CURRENT_LIST_DIR}/vimbrelrun.h TIMEOUT 600)
add_dependencies(tst_startgates vimbrel tarvo-server dorvak-sim)
target_compile_definitions(tst_startgates PRIVATE ${_e2e_tools})
