vimbrel_add_qtest(tst_body LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h
          ${CMAKE_CURRENT_LIST_DIR}/publishedrun.h)
vimbrel_add_qtest(tst_schedulelist LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h
          ${CMAKE_CURRENT_LIST_DIR}/publishedrun.h)
vimbrel_add_qtest(tst_targetevents LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
vimbrel_add_qtest(tst_closeguard LIBS vimbrel_mainframe)
vimbrel_add_qtest(tst_accessiblenames LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h)
vimbrel_add_qtest(tst_keyboardshortcuts LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h)
vimbrel_add_qtest(tst_bodylogfile LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h
  ${CMAKE_SOURCE_DIR}/tests/smalldisk.h)
vimbrel_add_qtest(tst_palettecontrast LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h
          ${CMAKE_SOURCE_DIR}/tests/contrast.h)
vimbrel_add_qtest(tst_promptplacement LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h)
vimbrel_add_qtest(tst_windowfit LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h)
# The same on 1920 x 1080 at scale factor 2: a screen of 960 x 540 device-independent pixels.
add_test(NAME tst_windowfit_scale2 COMMAND tst_windowfit)
set_tests_properties(tst_windowfit_scale2 PROPERTIES TIMEOUT 120 ENVIRONMENT
  "VIMBREL_TEST_SCREEN=1920x1080;QT_SCALE_FACTOR=2;LC_ALL=C.UTF-8;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data")
vimbrel_add_qtest(tst_entryfinder LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
# What Start asks besides valid values: the whole schedule, an entry to measure, warnings accepted.
vimbrel_add_qtest(tst_bodystart LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
vimbrel_add_qtest(tst_scheduleundo LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
# The data-file clash warnings as names, Exec boxes and the list change.
vimbrel_add_qtest(tst_datafileclashes LIBS vimbrel_mainframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h)
# Save writes the lines kept for the recovery copy.
vimbrel_add_qtest(tst_savedlines LIBS vimbrel_mainframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bodyfixture.h ${CMAKE_CURRENT_LIST_DIR}/bodytestcase.h)
