# Our own code builds warning-free; third-party headers come in as system includes.
function(vormand_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                             -Wnull-dereference -Wformat=2 -Werror)
endfunction()

# std::regex (also inside cxxopts) has code that g++ 12 wrongly takes for maybe-uninitialized at -O2.
function(vormand_regex_sources)
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                                PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
endfunction()
