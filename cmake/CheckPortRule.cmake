# cmake -DCOMPILER=... -DINCLUDES=dir|dir... -DDEFINITIONS=def|def... -DSOURCE=... \
#       -P CheckPortRule.cmake
#
# Only the port guard and the link window open and close the port: an operation that
# calls the transport's Open_Com, Open_ComErr, Close_Com, reopenAt or closeAtSessionEnd
# does not compile. SOURCE is such an operation; it compiles as it is, and with the five
# members called from it (-DBY_HAND) the compiler refuses each call because the member is
# private.
foreach(var COMPILER SOURCE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckPortRule.cmake: -D${var}=... is missing")
    endif()
endforeach()

set(flags -std=c++20 -fPIC -fsyntax-only)
string(REPLACE "|" ";" includes "${INCLUDES}")
foreach(dir IN LISTS includes)
    list(APPEND flags -I${dir})
endforeach()
string(REPLACE "|" ";" definitions "${DEFINITIONS}")
foreach(def IN LISTS definitions)
    list(APPEND flags -D${def})
endforeach()

# The compiler's messages in plain ASCII quotes.
set(ENV{LC_ALL} C)

# Compiles SOURCE with the extra flags; out_result is the exit code, out_text what the
# compiler wrote.
function(compile_source out_result out_text)
    execute_process(COMMAND ${COMPILER} ${flags} ${ARGN} ${SOURCE}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${out_result} ${result} PARENT_SCOPE)
    set(${out_text} "${out}" PARENT_SCOPE)
endfunction()

set(errors 0)
compile_source(result text)
if(NOT result EQUAL 0)
    message("the operation under its port guard does not compile:\n${text}")
    math(EXPR errors "${errors} + 1")
endif()

compile_source(result text -DBY_HAND)
if(result EQUAL 0)
    message("an operation that opens and closes the port itself compiles")
    math(EXPR errors "${errors} + 1")
endif()
foreach(member Open_Com Open_ComErr Close_Com reopenAt closeAtSessionEnd)
    if(NOT text MATCHES "${member}(\\([^)]*\\))?' is (private|a private member)")
        message("an operation that calls ${member} is not refused for calling a private "
                "member:\n${text}")
        math(EXPR errors "${errors} + 1")
    endif()
endforeach()

if(errors GREATER 0)
    message(FATAL_ERROR "port rule: ${errors} errors")
endif()
