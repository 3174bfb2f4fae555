# temvane_library(NAME DEPS...) builds every .cpp of the calling folder except the
# *_test.cpp files and the programs' *_main.cpp files into the static library NAME, and every *_test.cpp into one test
# program NAME_tests registered with CTest. New files are picked up on the next build.
function(temvane_library name)
    file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(GLOB _mains CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_main.cpp)
    set(_src ${_all})
    if(_tests OR _mains)
        list(REMOVE_ITEM _src ${_tests} ${_mains})
    endif()
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
    if(_tests)
        add_executable(${name}_tests ${_tests})
        # The window's other folders call into this one, but the link line puts the
        # folder's own library before them: it is named once more after them.
        add_library(${name}_again INTERFACE)
        target_link_libraries(${name}_again INTERFACE $<TARGET_FILE:${name}>)
        target_link_libraries(${name}_tests PRIVATE ${name} temvane_gtest_main temvane_testing temvane_all
                              GTest::gtest GTest::gmock Qt6::Test ${name}_again)
        gtest_discover_tests(${name}_tests
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
