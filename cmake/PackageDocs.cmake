# The package's maintainer, and the files of share/doc/temvane made at configure time:
#   copyright      LICENSE in Debian's machine-readable copyright format
#   changelog.gz   CHANGELOG.md as a Debian changelog (a native package's), gzip -9n
# The release date of the newest entry is also the date of the manual pages.

# The maintainer: whoever builds and distributes the package sets it,
#   cmake -S . -B build -DTEMVANE_PACKAGE_MAINTAINER="Name <address>"
# or, as Debian's own tools (dch) take it, through DEBFULLNAME and DEBEMAIL in the
# environment of the first configure. Without either, the project's developers.
if(DEFINED ENV{DEBEMAIL} AND "$ENV{DEBEMAIL}" MATCHES "<.*>")
    set(maintainer "$ENV{DEBEMAIL}")
elseif(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    set(maintainer "The Temvane developers <temvane@users.noreply.github.com>")
endif()
set(TEMVANE_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING
    "The Debian package's maintainer, as \"Name <address>\"")
if(NOT TEMVANE_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(FATAL_ERROR "TEMVANE_PACKAGE_MAINTAINER is \"${TEMVANE_PACKAGE_MAINTAINER}\": "
                        "set it as \"Name <address>\"")
endif()

set(TEMVANE_DOC_DIR ${PROJECT_BINARY_DIR}/doc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# copyright: the licence text of LICENSE (below its copyright line), one space in, an
# empty line as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(license_text "")
set(after_copyright FALSE)
foreach(line IN LISTS license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
        set(copyright_holder "${CMAKE_MATCH_1}")
        set(after_copyright TRUE)
    elseif(after_copyright)
        if(line STREQUAL "")
            string(APPEND license_text "\n .")
        else()
            string(APPEND license_text "\n ${line}")
        endif()
    endif()
endforeach()
string(REGEX REPLACE "^\n \\." "" license_text "${license_text}")
if(NOT copyright_holder OR NOT license_text)
    message(FATAL_ERROR "LICENSE has no copyright line and text")
endif()
file(WRITE ${TEMVANE_DOC_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${copyright_holder}
License: Expat
Comment: The MIT licence, as LICENSE in the source gives it.

License: Expat${license_text}
")

# changelog: each "## VERSION (YYYY-MM-DD)" entry of CHANGELOG.md and its "- " items as
# a Debian changelog entry, "temvane (VERSION) unstable; urgency=medium", the items as
# "  * ", signed by the maintainer on the entry's date.
# (A ";" of the text is kept apart as "<semicolon>" while the lines are a CMake list.)
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md changes_text)
string(REPLACE ";" "<semicolon>" changes_text "${changes_text}")
string(REPLACE "\n" ";" changes_lines "${changes_text}")
set(debian_changelog "")
set(entry_open FALSE)
set(TEMVANE_RELEASE_DATE "")
macro(_temvane_close_entry)
    if(entry_open)
        execute_process(COMMAND date -u -R -d "${entry_date} 00:00:00 UTC"
                        OUTPUT_VARIABLE rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE date_result)
        if(NOT date_result EQUAL 0)
            message(FATAL_ERROR "CHANGELOG.md: ${entry_version} has no valid date ${entry_date}")
        endif()
        string(APPEND debian_changelog
               "\n\n -- ${TEMVANE_PACKAGE_MAINTAINER}  ${rfc_date}\n")
        set(entry_open FALSE)
    endif()
endmacro()
foreach(line IN LISTS changes_lines)
    if(line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
        _temvane_close_entry()
        set(entry_version "${CMAKE_MATCH_1}")
        set(entry_date "${CMAKE_MATCH_2}")
        if(NOT TEMVANE_RELEASE_DATE)
            set(TEMVANE_RELEASE_DATE "${entry_date}")
            set(TEMVANE_RELEASE_VERSION "${entry_version}")
        else()
            string(APPEND debian_changelog "\n")
        endif()
        string(APPEND debian_changelog
               "${PROJECT_NAME} (${entry_version}) unstable; urgency=medium\n")
        set(entry_open TRUE)
    elseif(entry_open AND line MATCHES "^- (.*)$")
        string(APPEND debian_changelog "\n  * ${CMAKE_MATCH_1}")
    elseif(entry_open AND line MATCHES "^  +(.*)$")
        string(APPEND debian_changelog "\n    ${CMAKE_MATCH_1}")
    endif()
endforeach()
_temvane_close_entry()
if(NOT TEMVANE_RELEASE_VERSION STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md: its first entry is ${TEMVANE_RELEASE_VERSION}, "
                        "the project's version is ${PROJECT_VERSION}: add an entry")
endif()
string(REPLACE "<semicolon>" ";" debian_changelog "${debian_changelog}")
file(WRITE ${TEMVANE_DOC_DIR}/changelog "${debian_changelog}")
execute_process(COMMAND gzip -9n -c ${TEMVANE_DOC_DIR}/changelog
                OUTPUT_FILE ${TEMVANE_DOC_DIR}/changelog.gz RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip of the changelog failed")
endif()
execute_process(COMMAND date -u +%s -d "${TEMVANE_RELEASE_DATE} 00:00:00 UTC"
                OUTPUT_VARIABLE TEMVANE_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
