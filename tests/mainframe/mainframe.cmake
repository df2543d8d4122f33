vimbrel_add_qtest(tst_body LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
vimbrel_add_qtest(tst_schedulelist LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
vimbrel_add_qtest(tst_targetevents LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
vimbrel_add_qtest(tst_closeguard LIBS vimbrel_mainframe)
vimbrel_add_qtest(tst_accessiblenames LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h)
vimbrel_add_qtest(tst_keyboardshortcuts LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h)
vimbrel_add_qtest(tst_bodylogfile LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h
  ${CMAKE_SOURCE_DIR}/tests/smalldisk.h)
# What Start asks besides valid values: the whole schedule, an entry to measure, warnings accepted.
vimbrel_add_qtest(tst_bodystart LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
