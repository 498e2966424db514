# Our own code builds warning-free; third-party headers come in as system includes.
function(vormand_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                             -Wnull-dereference -Wformat=2 -Werror)
endfunction()
