# What `cmake --install` puts under the prefix, and the Debian package that `cpack -G DEB`
# makes of it. Only the two programs are installed; they link the project's static
# libraries and Qt from the system, so they need nothing of the build tree.
#   bin/temvane, bin/temvane-simdevice
#   share/temvane/help/         the help texts (an installed program tells itself from
#                               the build tree by this folder beside its bin)
#   share/applications/         the desktop entry
#   share/metainfo/             the AppStream description
#   share/icons/hicolor/scalable/apps/temvane.svg
include(GNUInstallDirs)
# Installing and packaging take what has been built and do not check the whole build
# again first (the check alone takes long): build, then install or package. The
# target "package" still builds first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The window title, as main/ProgramName.h gives it: the desktop entry's name.
set(TEMVANE_TITLE "Temvane 视频字符图形叠加器测试软件Kesh-V${PROJECT_VERSION}")
set(TEMVANE_APP_ID io.github.temvane.temvane)
configure_file(${PROJECT_SOURCE_DIR}/desktop/${TEMVANE_APP_ID}.desktop.in
               ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/desktop/${TEMVANE_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS temvane temvane-simdevice RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TEMVANE_HELP_TEXTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/temvane/help)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/temvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package: temvane_<version>_<arch>.deb in the build folder, installing under
# /usr, its library dependencies found by dpkg-shlibdeps from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME temvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Temvane developers <temvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "test program for video caption and graphics overlay devices")
set(CPACK_PACKAGE_DESCRIPTION
    "Temvane drives video caption and graphics overlay devices (caption machines) over a
serial line: directly, on an RS-485 bus, through radio modules or through
Ethernet-to-serial servers. It sets the device clock, the video format and source,
runs the devices' test functions, draws reticle graphics, downloads pictures, logos
and QR codes, and sends scroll and static captions.
.
The package also holds temvane-simdevice, a simulated device on a pseudo-terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fonts (宋体, 黑体, Arial ...) are drawn with these.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-wqy-zenhei, fonts-liberation2")
include(CPack)

# The package built, unpacked, checked and started (cmake/PackageTest.sh).
add_test(NAME Package COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/PackageTest.sh
                              ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_CPACK_COMMAND})
set_tests_properties(Package PROPERTIES TIMEOUT 300)
