# Our own code builds warning-free; third-party headers come in as system includes.
# Without the sanitizers, g++ 12 at -O2 and -O3 reports null dereferences on paths of the standard
# library and asio that cannot be taken (vector growth, shared_ptr moves, stream iterators, the asio
# scheduler) once they are inlined. The sanitizer build keeps the warning for our own code.
set(_vormand_null_dereference -Wnull-dereference)
if(NOT VORMAND_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(_vormand_null_dereference)
endif()

function(vormand_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                             ${_vormand_null_dereference} -Wformat=2 -Werror)
endfunction()

# std::regex (also inside cxxopts) has code that g++ 12 wrongly takes for maybe-uninitialized at -O2.
function(vormand_regex_sources)
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                                PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
endfunction()
