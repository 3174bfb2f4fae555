# The manual pages temvane(1) and temvane-simdevice(1), made at build time by help2man
# from the built programs' --help and --version and the section files in man/ (the
# program folder, files, environment, exit status), so an option added to a program
# reaches its page with the next build. Installed gzip-compressed (gzip -9n, as Debian
# wants them) under share/man/man1. The test ManPage.TARGET compares each page's options
# with its program's --help, its EXIT STATUS with the exit codes the program has, and
# checks that its PORTS section names every way of naming a device.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(NOT HELP2MAN OR NOT GZIP)
    message(FATAL_ERROR "The manual pages need help2man and gzip (apt-get install help2man gzip)")
endif()

set(TEMVANE_MAN_PAGES "")
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
# temvane_man_page(TARGET NAME_LINE EXIT_CODES CODE... [PORTS TEXT...]): man/TARGET.1 and
# man/TARGET.1.gz in the build tree; the page's EXIT STATUS lists exactly the CODEs, and
# its PORTS section holds every TEXT.
function(temvane_man_page target name_line)
    cmake_parse_arguments(PAGE "" "" "EXIT_CODES;PORTS" ${ARGN})
    string(JOIN " " exit_codes ${PAGE_EXIT_CODES})
    set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
    set(include ${PROJECT_SOURCE_DIR}/man/${target}.h2m)
    add_custom_command(
        OUTPUT ${page}.gz
        # Without a display: the programs answer --help and --version before any window.
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=${TEMVANE_RELEASE_EPOCH}
                ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1 --name=${name_line}
                --include=${include} --output=${page} $<TARGET_FILE:${target}>
        COMMAND ${GZIP} -9nf -k ${page}
        DEPENDS ${target} ${include}
        COMMENT "Manual page ${target}(1)"
        VERBATIM)
    set(TEMVANE_MAN_PAGES ${TEMVANE_MAN_PAGES} ${page}.gz PARENT_SCOPE)
    if(BUILD_TESTING)
        add_test(NAME ManPage.${target}
                 COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/ManPageTest.sh
                         $<TARGET_FILE:${target}> ${page}.gz "${exit_codes}" ${PAGE_PORTS})
        set_tests_properties(ManPage.${target} PROPERTIES LABELS build)
    endif()
endfunction()

# The sources of a port's device and which wins, every form a device is named in, the
# port list's entries and the line log.
temvane_man_page(${TEMVANE_PROGRAM} "test program for video caption and graphics overlay devices"
    EXIT_CODES 0 1 2
    PORTS --port TEMVANE_COM ports.txt /dev/ttyS<n-1> "其它设备…" "a whole path"
          "a name in /dev" /dev/serial/by-id tcp://HOST:PORT rfc2217://HOST:PORT
          "control character" COM18 COM19 --log)
temvane_man_page(${TEMVANE_SIMDEVICE}
                 "simulated caption and graphics overlay device for ${TEMVANE_PROGRAM}"
    EXIT_CODES 0 1 2)
add_custom_target(man_pages ALL DEPENDS ${TEMVANE_MAN_PAGES})
