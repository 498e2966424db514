# The version line's constants, fixed at configure time.
set(VORMAND_BUILD_COMMIT "0000000000000000000000000000000000000000")
set(VORMAND_BUILD_TREE "dirty")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _commit_rc ERROR_QUIET)
    if(_commit_rc EQUAL 0 AND _commit MATCHES "^[0-9a-f]+$")
        set(VORMAND_BUILD_COMMIT "${_commit}")
        execute_process(COMMAND ${GIT_EXECUTABLE} status --porcelain
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE _status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(_status STREQUAL "")
            set(VORMAND_BUILD_TREE "clean")
        endif()
    endif()
endif()
# One time stamp: to the second for vidaxo, to the hour for lumeno.
string(TIMESTAMP VORMAND_BUILD_DATE_TIME "%Y-%m-%dT%H:%M:%S" UTC)
string(SUBSTRING "${VORMAND_BUILD_DATE_TIME}" 0 13 VORMAND_BUILD_TIME)
set(VORMAND_BUILD_FLAVOUR "normal")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.h.in ${CMAKE_BINARY_DIR}/generated/build_info.h @ONLY)
add_library(vormand_build_info INTERFACE)
target_include_directories(vormand_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_library(vormand::build_info ALIAS vormand_build_info)
