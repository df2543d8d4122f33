# Watching a run from elsewhere: the snapshot's JSON, the log pages, the run's states, the
# events worth a notification, the status service and the notifications.
vimbrel_add_qtest(tst_statussnapshot LIBS vimbrel_watchcore)
vimbrel_add_qtest(tst_statuslog LIBS vimbrel_watchcore)
vimbrel_add_qtest(tst_progressrunstates LIBS vimbrel_mainframe)
vimbrel_add_qtest(tst_watchevents LIBS vimbrel_watchcore)
vimbrel_add_qtest(tst_statusserver LIBS vimbrel_watch SOURCES ${CMAKE_CURRENT_LIST_DIR}/httpclient.h)
vimbrel_add_qtest(tst_statusboardchanges LIBS vimbrel_watch)
# Eight places held by a client without the token, nine viewers polling.
vimbrel_add_qtest(tst_statusslots LIBS vimbrel_watch SOURCES ${CMAKE_CURRENT_LIST_DIR}/httpclient.h
  TIMEOUT 300)
vimbrel_add_qtest(tst_notifier LIBS vimbrel_watch)
# HTTPS for the service and for a notification receiver, with a certificate made by openssl.
vimbrel_add_qtest(tst_statustls LIBS vimbrel_watch SOURCES ${CMAKE_CURRENT_LIST_DIR}/httpclient.h)
# The page's script under node, with a stand-in document.
vimbrel_add_qtest(tst_statuspage LIBS vimbrel_watchcore
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page/pagelogic.js)
# The main window's status service and notifications on our stand-in server and target.
vimbrel_add_qtest(tst_statuslive LIBS vimbrel_mainframe Qt6::Network
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/httpclient.h ${CMAKE_SOURCE_DIR}/tests/e2e/runrig.h TIMEOUT 600)
add_dependencies(tst_statuslive tarvo-server dorvak-sim)
target_compile_definitions(tst_statuslive PRIVATE
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
# The page in headless Chromium during a run on the stand-ins.
vimbrel_add_qtest(tst_statusbrowser LIBS vimbrel_mainframe vimbrel_startup Qt6::Network
  SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/runrig.h TIMEOUT 600)
add_dependencies(tst_statusbrowser tarvo-server dorvak-sim)
target_compile_definitions(tst_statusbrowser PRIVATE
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
# Unattended runs of the vimbrel executable: the end served and told before it exits.
vimbrel_add_qtest(tst_statusautorun LIBS Qt6::Network
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/httpclient.h ${CMAKE_SOURCE_DIR}/tests/e2e/runrig.h TIMEOUT 600)
add_dependencies(tst_statusautorun vimbrel tarvo-server dorvak-sim)
target_compile_definitions(tst_statusautorun PRIVATE
  E2E_VIMBREL="$<TARGET_FILE:vimbrel>"
  E2E_TARVO_SERVER="$<TARGET_FILE:tarvo-server>"
  E2E_DORVAK_SIM="$<TARGET_FILE:dorvak-sim>")
# The window's status feed reads the published run state, fed here directly.
vimbrel_add_qtest(tst_statusfeedstate LIBS vimbrel_mainframe)
vimbrel_add_qtest(tst_statusfeedchanges LIBS vimbrel_mainframe)
vimbrel_add_qtest(tst_entryrowindex LIBS vimbrel_mainframe)
