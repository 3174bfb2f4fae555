# temvane_library(NAME SOURCES files... DEPS targets...) builds the listed files of the
# calling folder into the static library NAME; DEPS are the targets below it.
# temvane_test(NAME SOURCES files... DEPS targets...) builds a unit test program that
# links only the listed targets, and registers its tests with CTest; with
# -DBUILD_TESTING=OFF it defines nothing.
# To add a file, add it to the list of its target, in alphabetical order.
function(temvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# SERIAL: the tests run while no other test runs (a line the simulated device drops
# frees its pseudo-terminal, which a test running beside it may be given at once).
function(temvane_test name)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} temvane_gtest_main GTest::gtest
                          GTest::gmock Qt6::Test)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ${ARG_SERIAL})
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
