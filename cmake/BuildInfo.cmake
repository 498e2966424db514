# The version line's constants, fixed at configure time.
set(VORMAND_BUILD_COMMIT "0000000000000000000000000000000000000000")
set(VORMAND_BUILD_TREE "dirty")
# What the sources are: the build time changes only with it, so that configuring an unchanged tree
# again leaves the generated header, and everything built from it, as it is.
set(_sources_state "outside version control")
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
        execute_process(COMMAND ${GIT_EXECUTABLE} diff HEAD
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE _changes ERROR_QUIET)
        string(SHA1 _sources_state "${_commit}\n${_status}\n${_changes}")
    endif()
endif()
# One time stamp: to the second for vidaxo, to the hour for lumeno.
if(NOT VORMAND_BUILD_SOURCES_STATE STREQUAL _sources_state OR NOT VORMAND_BUILD_DATE_TIME_KEPT)
    string(TIMESTAMP _now "%Y-%m-%dT%H:%M:%S" UTC)
    set(VORMAND_BUILD_DATE_TIME_KEPT "${_now}" CACHE INTERNAL "build time of these sources")
    set(VORMAND_BUILD_SOURCES_STATE "${_sources_state}" CACHE INTERNAL "sources the build time belongs to")
endif()
set(VORMAND_BUILD_DATE_TIME "${VORMAND_BUILD_DATE_TIME_KEPT}")
string(SUBSTRING "${VORMAND_BUILD_DATE_TIME}" 0 13 VORMAND_BUILD_TIME)
set(VORMAND_BUILD_FLAVOUR "normal")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.h.in ${CMAKE_BINARY_DIR}/generated/build_info.h @ONLY)
add_library(vormand_build_info INTERFACE)
target_include_directories(vormand_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_library(vormand::build_info ALIAS vormand_build_info)
