# Watching a run from elsewhere: the snapshot's JSON, the log pages, the run's states, the
# events worth a notification, the status service and the notifications.
vimbrel_add_qtest(tst_statussnapshot LIBS vimbrel_watchcore)
vimbrel_add_qtest(tst_statuslog LIBS vimbrel_watchcore)
vimbrel_add_qtest(tst_runstates LIBS vimbrel_watchcore)
vimbrel_add_qtest(tst_watchevents LIBS vimbrel_watchcore)
vimbrel_add_qtest(tst_statusserver LIBS vimbrel_watch SOURCES ${CMAKE_CURRENT_LIST_DIR}/httpclient.h)
vimbrel_add_qtest(tst_notifier LIBS vimbrel_watch)
