# Schedule rows as other programs write them, run unattended against the stand-ins
# (the tools' paths come from e2e.cmake).
vimbrel_add_qtest(tst_rowtexts LIBS Qt6::Network SOURCES ${CMAKE_CURRENT_LIST_DIR}/runrig.h TIMEOUT 600)
add_dependencies(tst_rowtexts vimbrel tarvo-server dorvak-sim)
target_compile_definitions(tst_rowtexts PRIVATE ${_e2e_tools})
