# `cmake --install` and `cpack -G DEB`: the program and the stand-ins in bin/, the example
# configuration, schedule and keys in share/vimbrel/examples, a desktop entry and its icon.
# Our Japanese catalog is built into the program; the toolkit's own (qtbase_ja.qm) comes from
# the qt6-translations-l10n package the Debian package depends on.
include(GNUInstallDirs)
install(TARGETS vimbrel tarvo-server dorvak-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/config.cfg ${CMAKE_SOURCE_DIR}/examples/schedule.csv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vimbrel/examples)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/keys
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vimbrel/examples)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/vimbrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/vimbrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME vimbrel)
set(CPACK_PACKAGE_VENDOR "Vimbrel developers")
set(CPACK_PACKAGE_CONTACT "Vimbrel developers <vimbrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Unattended XAFS measurement schedules")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, qt6-qpa-plugins")
include(CPack)
