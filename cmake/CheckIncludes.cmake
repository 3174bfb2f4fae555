# cmake -DSOURCE_DIR=... -DTARGETS_FILE=... -DALLOW_FILE=... -P CheckIncludes.cmake
#
# Fails when a file under src/ or bench/ includes a project header ("folder/name.h") of
# a target that the file's own target does not depend on, directly or through others.
# TARGETS_FILE (written at configure time by IncludeDirection.cmake) gives each target's
# files and the project targets it depends on. Every file must belong to a target: a
# header is listed with the files of its target. ALLOW_FILE lists the includes against
# the direction that are allowed for now, one `file -> header` a line; a line there that
# no file includes any more is an error too, so the list only shrinks.
cmake_minimum_required(VERSION 3.22)

foreach(var SOURCE_DIR TARGETS_FILE ALLOW_FILE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckIncludes.cmake: -D${var}=... is missing")
    endif()
endforeach()
include(${TARGETS_FILE})

set(errors 0)
macro(report text)
    message(NOTICE "${text}")
    math(EXPR errors "${errors} + 1")
endmacro()

# The targets of each file.
foreach(target IN LISTS TARGETS)
    foreach(file IN LISTS TARGET_${target}_FILES)
        list(APPEND "OWNERS_${file}" ${target})
    endforeach()
endforeach()

# The allowed includes, by "file -> header".
file(STRINGS ${ALLOW_FILE} allow_lines)
file(RELATIVE_PATH allow_name ${SOURCE_DIR} ${ALLOW_FILE})
set(allowed "")
set(number 0)
foreach(line IN LISTS allow_lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    if(NOT line MATCHES "^([^ ]+) -> ([^ ]+)$")
        report("${allow_name}:${number}: not a line `file -> header`: ${line}")
        continue()
    endif()
    set(key "${CMAKE_MATCH_1} -> ${CMAKE_MATCH_2}")
    list(APPEND allowed "${key}")
    set("ALLOW_LINE_${key}" ${number})
endforeach()
set(allowed_used "")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
list(SORT files)
set(checked 0)
foreach(file IN LISTS files)
    set(owners ${OWNERS_${file}})
    list(LENGTH owners owner_count)
    if(owner_count EQUAL 0)
        report("${file}: belongs to no target; list it with the files of its target")
        continue()
    endif()
    if(file MATCHES "\\.h$" AND owner_count GREATER 1)
        string(REPLACE ";" ", " names "${owners}")
        report("${file}: a header listed in several targets (${names}); list it in one")
    endif()

    cmake_path(GET file PARENT_PATH folder)
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(include_line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header
                             "${include_line}")
        # A quoted include is looked up beside the file first, then in src/; a name found
        # in neither is not a project header (generated files, for one).
        if(EXISTS ${SOURCE_DIR}/${folder}/${header})
            set(path ${folder}/${header})
        elseif(EXISTS ${SOURCE_DIR}/src/${header})
            set(path src/${header})
        else()
            continue()
        endif()
        cmake_path(NORMAL_PATH path)
        math(EXPR checked "${checked} + 1")
        set(header_owners ${OWNERS_${path}})
        if(NOT header_owners)
            continue() # reported as a file of no target (or outside src/ and bench/)
        endif()
        list(GET header_owners 0 header_target)
        foreach(target IN LISTS owners)
            if(target STREQUAL header_target OR header_target IN_LIST TARGET_${target}_DEPENDS)
                continue()
            endif()
            set(key "${file} -> ${header}")
            if(key IN_LIST allowed)
                list(APPEND allowed_used "${key}")
                continue()
            endif()
            file(READ ${SOURCE_DIR}/${file} text)
            string(FIND "${text}" "${include_line}" at)
            string(SUBSTRING "${text}" 0 ${at} before)
            string(REGEX MATCHALL "\n" newlines "${before}")
            list(LENGTH newlines line_number)
            math(EXPR line_number "${line_number} + 1")
            report("${file}:${line_number}: includes header of target ${header_target}, which target ${target} does not depend on (${header})")
        endforeach()
    endforeach()
endforeach()

foreach(key IN LISTS allowed)
    if(NOT key IN_LIST allowed_used)
        report("${allow_name}:${ALLOW_LINE_${key}}: ${key} is no longer an include against the direction; remove the line")
    endif()
endforeach()

list(LENGTH files file_count)
list(REMOVE_DUPLICATES allowed_used)
list(LENGTH allowed_used allowed_count)
if(errors EQUAL 1)
    message(FATAL_ERROR "include direction: 1 error in ${file_count} files")
elseif(errors GREATER 1)
    message(FATAL_ERROR "include direction: ${errors} errors in ${file_count} files")
endif()
message(STATUS "include direction: ${file_count} files, ${checked} project includes, "
               "${allowed_count} allowed for now by ${allow_name}")
