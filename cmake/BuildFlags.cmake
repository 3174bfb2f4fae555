# The distribution's hardening flags, as dpkg-buildflags gives them (Debian 12: the
# stack protector, format checks, _FORTIFY_SOURCE=2, relro and, asked for here,
# bindnow), on every target, so the installed and packaged programs carry them. The optimisation and the debug information
# stay the build type's (-g -O2 taken out), and the source paths are not rewritten
# (tests find their files through __FILE__). A DEB_BUILD_MAINT_OPTIONS in the
# environment (hardening=+bindnow, +all ...) is passed on, as a distributor sets it.
# Without dpkg-buildflags (another distribution) the build goes on without them.
# Binding every symbol at start (-z now, hardening=+bindnow) is added too: measured side
# by side on a quiet machine it cost the main window's start-up nothing (median of eight
# rounds of 20 starts: 80.3 ms without, 79.4 ms with) and `temvane --version` nothing
# (32.5 ms either way, median of 150 runs each).
option(TEMVANE_DISTRIBUTION_FLAGS "Build with the hardening flags of dpkg-buildflags" ON)
if(TEMVANE_DISTRIBUTION_FLAGS)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        set(maint_options
            "hardening=+bindnow $ENV{DEB_BUILD_MAINT_OPTIONS} reproducible=-fixfilepath,-fixdebugpath")
        string(STRIP "${maint_options}" maint_options)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
                        "DEB_${kind}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
            endif()
            separate_arguments(TEMVANE_${kind} UNIX_COMMAND "${flags}")
        endforeach()
        # _FORTIFY_SOURCE needs the optimiser: not in a Debug build.
        add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${TEMVANE_CPPFLAGS}>" ${TEMVANE_CXXFLAGS})
        add_link_options(${TEMVANE_LDFLAGS})
        message(STATUS "Distribution flags: ${TEMVANE_CPPFLAGS} ${TEMVANE_CXXFLAGS} ${TEMVANE_LDFLAGS}")
    else()
        message(STATUS "No dpkg-buildflags: built without the distribution's flags")
    endif()
endif()
