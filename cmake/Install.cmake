# What `cmake --install` puts under the prefix, and the Debian package that `cpack -G DEB`
# makes of it. Only the two programs are installed; they link the project's static
# libraries and Qt from the system, so they need nothing of the build tree. The names
# below are those of today: the program's name (TEMVANE_PROGRAM, the top CMakeLists.txt)
# names the programs, the package and the share folder.
#   bin/temvane, bin/temvane-simdevice
#   lib/x86_64-linux-gnu/temvane/temvane-network.so   the network backend, loaded at the
#                               first network open (src/platform/NetworkBackend.h); in the
#                               architecture's folder, so that the package runs no ldconfig
#   share/temvane/help/         the help texts (an installed program tells itself from
#                               the build tree by this folder beside its bin)
#   share/applications/         the desktop entry
#   share/metainfo/             the AppStream description
#   share/icons/hicolor/scalable/apps/io.github.temvane.temvane.svg (the application id)
#   share/man/man1/             temvane.1.gz, temvane-simdevice.1.gz
#   share/doc/temvane/          copyright, changelog.gz (cmake/PackageDocs.cmake)
# Installing and packaging build first what is out of date (with -DBUILD_TESTING=OFF
# that is only the two programs and their manual pages).
include(GNUInstallDirs)

# The desktop entry's name is the window title (TEMVANE_TITLE, the top CMakeLists.txt).
configure_file(${PROJECT_SOURCE_DIR}/desktop/${TEMVANE_APP_ID}.desktop.in
               ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/desktop/${TEMVANE_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS ${TEMVANE_PROGRAM} ${TEMVANE_SIMDEVICE} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, cmake --install --strip) also drops the sections that only
# name the compiler, as Debian's dh_strip does.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${TEMVANE_PROGRAM} ${TEMVANE_SIMDEVICE})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR \"strip of \${program} failed\")
        endif()
    endforeach()
endif()")
# The network backend, stripped as the programs are.
install(TARGETS temvane_network_backend LIBRARY DESTINATION ${TEMVANE_NETWORK_BACKEND_LIBDIR})
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TEMVANE_NETWORK_BACKEND_LIBDIR}/$<TARGET_FILE_NAME:temvane_network_backend>\"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR \"strip of the network backend failed\")
    endif()
endif()")
install(FILES ${TEMVANE_HELP_TEXTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/${TEMVANE_PROGRAM}/help)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${TEMVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/temvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TEMVANE_APP_ID}.svg)
install(FILES ${TEMVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TEMVANE_DOC_DIR}/copyright ${TEMVANE_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The help texts are the program's own data, read by its help viewer, not documents
# about the package: lintian is told so.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})

# The Debian package: temvane_<version>_<arch>.deb in the build folder, installing under
# /usr, its library dependencies found by dpkg-shlibdeps from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TEMVANE_PROGRAM})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The maintainer: TEMVANE_PACKAGE_MAINTAINER (cmake/PackageDocs.cmake).
set(CPACK_PACKAGE_CONTACT "${TEMVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "test program for video caption and graphics overlay devices")
# Lines of at most 79 characters (Debian's limit is 80 with the leading blank).
set(CPACK_PACKAGE_DESCRIPTION
    "Temvane drives video caption and graphics overlay devices (caption machines)
over a serial line: directly, on an RS-485 bus, through radio modules or
through Ethernet-to-serial servers. It sets the device clock, the video
format and source, runs the devices' test functions, draws reticle graphics,
downloads pictures, logos and QR codes, and sends scroll and static captions.
.
The package also holds ${TEMVANE_SIMDEVICE}, a simulated device on a
pseudo-terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fonts (宋体, 黑体, Arial ...) are drawn with these.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-wqy-zenhei, fonts-liberation2")
include(CPack)

# The package built, unpacked, checked with lintian and started (cmake/PackageTest.sh).
if(BUILD_TESTING)
    add_test(NAME Package
             COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/PackageTest.sh ${PROJECT_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR} ${CMAKE_CPACK_COMMAND} ${CMAKE_COMMAND} ${TEMVANE_APP_ID}
                     ${TEMVANE_TITLE} ${TEMVANE_PROGRAM} ${TEMVANE_SIMDEVICE})
    set_tests_properties(Package PROPERTIES TIMEOUT 600 COST 30 LABELS build)
endif()
