# temvane_library(NAME SOURCES files... DEPS targets...) builds the listed files of the
# calling folder into the static library NAME; DEPS are the targets below it.
# temvane_test(NAME SOURCES files... DEPS targets...) builds a unit test program that
# links only the listed targets, and registers its tests with CTest.
# To add a file, add it to the list of its target, in alphabetical order.
function(temvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

function(temvane_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} temvane_gtest_main GTest::gtest
                          GTest::gmock Qt6::Test)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
