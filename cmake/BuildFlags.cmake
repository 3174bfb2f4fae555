# The distribution's hardening flags, as dpkg-buildflags gives them (Debian 12: the
# stack protector, format checks, _FORTIFY_SOURCE=2 and relro), on every target, so the
# installed and packaged programs carry them. The optimisation and the debug information
# stay the build type's (-g -O2 taken out), and the source paths are not rewritten
# (tests find their files through __FILE__). A DEB_BUILD_MAINT_OPTIONS in the
# environment (hardening=+bindnow, +all ...) is passed on, as a distributor sets it.
# Without dpkg-buildflags (another distribution) the build goes on without them.
# Binding every symbol at start (-z now, hardening=+bindnow) is not added by default:
# measured side by side it made `temvane --version`, which is mostly the loading of Qt,
# about 4.6 % slower (median of 150 runs each), and the main window's start-up showed
# no difference beyond the noise.
option(TEMVANE_DISTRIBUTION_FLAGS "Build with the hardening flags of dpkg-buildflags" ON)
if(TEMVANE_DISTRIBUTION_FLAGS)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS} reproducible=-fixfilepath,-fixdebugpath")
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
