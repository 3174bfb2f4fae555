# temvane_include_direction_test() registers the CTest test IncludeDirection: every
# project include ("folder/name.h") of a file under src/ and bench/ must name a header of
# the file's own target or of a target it links, directly or through others. The target
# lists of the CMakeLists.txt files are the truth: at configure time this writes, per
# project target, its files and the project targets it depends on into
# IncludeTargets.cmake in the build tree; cmake/CheckIncludes.cmake reads that file, scans
# the #include lines and needs no build of the program. Call it after every folder has
# been added.

# The targets defined in `dir` and the folders below it.
function(_temvane_targets_under dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _temvane_targets_under(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project targets `target` links, directly or through others, into `out`.
function(_temvane_depends_on target all out)
    set(found "")
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(type ${current} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link IN_LIST all AND NOT link IN_LIST found AND NOT link STREQUAL target)
                list(APPEND found ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(SORT found)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(temvane_include_direction_test)
    _temvane_targets_under(${PROJECT_SOURCE_DIR} all)
    set(text "# Written by cmake/IncludeDirection.cmake at configure time; read by\n")
    string(APPEND text "# cmake/CheckIncludes.cmake. Paths are relative to the source folder.\n")
    set(names "")
    foreach(target IN LISTS all)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        set(files "")
        foreach(source IN LISTS sources)
            # Generated files (moc output) live in the build tree and are not checked.
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE inside)
            cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" NORMALIZE generated)
            if(inside AND NOT generated)
                file(RELATIVE_PATH file ${PROJECT_SOURCE_DIR} ${source})
                list(APPEND files ${file})
            endif()
        endforeach()
        _temvane_depends_on(${target} "${all}" deps)
        list(APPEND names ${target})
        string(APPEND text "set(TARGET_${target}_FILES \"${files}\")\n")
        string(APPEND text "set(TARGET_${target}_DEPENDS \"${deps}\")\n")
    endforeach()
    string(APPEND text "set(TARGETS \"${names}\")\n")
    set(targets_file ${PROJECT_BINARY_DIR}/IncludeTargets.cmake)
    file(CONFIGURE OUTPUT ${targets_file} CONTENT "${text}" @ONLY)

    add_test(NAME IncludeDirection
        COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DTARGETS_FILE=${targets_file}
            -DALLOW_FILE=${PROJECT_SOURCE_DIR}/cmake/IncludeAllow.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
    set_tests_properties(IncludeDirection PROPERTIES LABELS IncludeDirection)

    # The check itself, on two small targets: an include against the direction, a
    # header of no target and an allow line that allows nothing are reported; an
    # allowed include is not.
    set(fixture ${PROJECT_SOURCE_DIR}/cmake/IncludeCheckFixture)
    add_test(NAME IncludeDirectionReports
        COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${fixture}
            -DTARGETS_FILE=${fixture}/IncludeTargets.cmake
            -DALLOW_FILE=${fixture}/IncludeAllow.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
    set_tests_properties(IncludeDirectionReports PROPERTIES
        LABELS IncludeDirection
        PASS_REGULAR_EXPRESSION
            "src/low/Low.cpp:3: includes header of target high, which target low does not depend on \\(high/High.h\\)\n.*src/low/Stray.h: belongs to no target.*IncludeAllow.txt:5: src/high/High.cpp -> low/Low.h is no longer an include against the direction.*include direction: 3 errors in 5 files"
        FAIL_REGULAR_EXPRESSION "src/low/Low.h:|src/high/[^ ]*:[0-9]")
endfunction()
