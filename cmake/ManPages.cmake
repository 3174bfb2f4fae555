# The manual pages temvane(1) and temvane-simdevice(1), made at build time by help2man
# from the built programs' --help and --version and the section files in man/ (the
# program folder, files, environment, exit status), so an option added to a program
# reaches its page with the next build. Installed gzip-compressed (gzip -9n, as Debian
# wants them) under share/man/man1. The test ManPages compares each page's options with
# its program's --help.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(NOT HELP2MAN OR NOT GZIP)
    message(FATAL_ERROR "The manual pages need help2man and gzip (apt-get install help2man gzip)")
endif()

set(TEMVANE_MAN_PAGES "")
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
# temvane_man_page(TARGET NAME_LINE): man/TARGET.1 and man/TARGET.1.gz in the build tree.
function(temvane_man_page target name_line)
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
                         $<TARGET_FILE:${target}> ${page}.gz)
    endif()
endfunction()

temvane_man_page(${TEMVANE_PROGRAM} "test program for video caption and graphics overlay devices")
temvane_man_page(${TEMVANE_SIMDEVICE}
                 "simulated caption and graphics overlay device for ${TEMVANE_PROGRAM}")
add_custom_target(man_pages ALL DEPENDS ${TEMVANE_MAN_PAGES})
