# temvane_library(NAME SOURCES files... DEPS targets...) builds the listed files of the
# calling folder into the static library NAME; DEPS are the targets below it.
# temvane_test(NAME SOURCES files... DEPS targets...) builds a unit test program that
# links only the listed targets, and registers its tests with CTest; with
# -DBUILD_TESTING=OFF it defines nothing (nor does temvane_test_properties).
# To add a file, add it to the list of its target, in alphabetical order.
function(temvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Every test of a test program carries the label of its layer, the first folder of its
# program under src/ (platform, core, port, operations, windows, main, testing, app):
# `ctest -L windows` runs one part of the suite. temvane_test_properties() gives tests of
# a program their cost and more labels.
function(temvane_test name)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} temvane_gtest_main GTest::gtest
                          GTest::gmock Qt6::Test)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

    # The tests are found in the program after each build, so their labels and costs are
    # set where CTest reads them: in a file it includes after the discovered tests,
    # written once every rule of the folder is known.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" layer "${folder}")
    set_target_properties(${name} PROPERTIES TEMVANE_TEST_LABELS "${layer}"
                                             TEMVANE_TEST_RULES 0)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
                 ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    cmake_language(EVAL CODE
        "cmake_language(DEFER CALL _temvane_write_test_properties [[${name}]])")
endfunction()

# temvane_test_properties(PROGRAM MATCHING regex [COST seconds] [LABELS labels...])
# gives the tests of the test program PROGRAM whose names match regex ("Suite\\.",
# "^Lines/LineMatrix\\.FontLibraryDownload/") a cost and labels, in the same folder as
# the program, for tests added later too:
#   COST    about the seconds the test takes on a quiet machine: on a fresh build folder,
#           where CTest has no times of an earlier run, the costliest tests start first,
#           so that a long one does not start last and keep the suite waiting alone.
#           A later rule's cost replaces an earlier one's.
#   LABELS  added to the layer's label: RealTime for a test whose verdict is a bound in
#           real time, which a machine too busy for that bound fails (`ctest -LE RealTime`
#           leaves them out, `ctest -L RealTime` runs them alone).
function(temvane_test_properties program)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(ARG "" "MATCHING;COST" "LABELS" ${ARGN})
    if(NOT DEFINED ARG_MATCHING OR ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "temvane_test_properties(${program} MATCHING regex [COST seconds] [LABELS ...])")
    endif()
    get_target_property(count ${program} TEMVANE_TEST_RULES)
    if(NOT count MATCHES "^[0-9]+$")
        message(FATAL_ERROR "temvane_test_properties: ${program} is not a test program of temvane_test")
    endif()
    math(EXPR count "${count} + 1")
    set_target_properties(${program} PROPERTIES
        TEMVANE_TEST_RULES ${count}
        TEMVANE_TEST_RULE_${count}_MATCHING "${ARG_MATCHING}"
        TEMVANE_TEST_RULE_${count}_COST "${ARG_COST}"
        TEMVANE_TEST_RULE_${count}_LABELS "${ARG_LABELS}")
endfunction()

# Writes the file CTest includes after the tests of `program` found at its build: each
# test's labels and cost, by the rules of temvane_test_properties.
function(_temvane_write_test_properties program)
    get_target_property(layer ${program} TEMVANE_TEST_LABELS)
    get_target_property(count ${program} TEMVANE_TEST_RULES)
    set(text "# The labels and costs of the tests of ${program} (cmake/TemvaneLibrary.cmake).\n")
    string(APPEND text "foreach(test IN LISTS ${program}_TESTS)\n")
    string(APPEND text "    set(labels [==[${layer}]==])\n    set(cost 0)\n")
    set(rules "")
    if(count GREATER 0)
        foreach(rule RANGE 1 ${count})
            list(APPEND rules ${rule})
        endforeach()
    endif()
    foreach(rule IN LISTS rules)
        get_target_property(matching ${program} TEMVANE_TEST_RULE_${rule}_MATCHING)
        get_target_property(cost ${program} TEMVANE_TEST_RULE_${rule}_COST)
        get_target_property(labels ${program} TEMVANE_TEST_RULE_${rule}_LABELS)
        string(APPEND text "    if(test MATCHES [==[${matching}]==])\n")
        if(cost)
            string(APPEND text "        set(cost ${cost})\n")
        endif()
        if(labels)
            string(APPEND text "        list(APPEND labels [==[${labels}]==])\n")
        endif()
        string(APPEND text "    endif()\n")
    endforeach()
    string(APPEND text "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\" COST \${cost})\n")
    string(APPEND text "endforeach()\n")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${program}_properties.cmake
         CONTENT "${text}" @ONLY)
endfunction()

# temvane_interface_library(NAME SOURCES headers... DEPS targets...) declares headers that
# compile into nothing (the interfaces between the subsystems, the window fixtures of the
# tests) as the target NAME, so the include check knows whose they are.
function(temvane_interface_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
endfunction()
