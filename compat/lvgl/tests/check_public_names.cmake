# Fails when a public header of the bundled library declares an lv_/LV_ name that is not on the list of
# LVGL 9.2.2's names, or when the product's code includes one of the library's headers other than lvgl.h
# and the private display header.
# cmake -DLVGL_DIR=<compat/lvgl> -DPRODUCT_DIRS=<dir;dir...> -P check_public_names.cmake

file(STRINGS ${LVGL_DIR}/lvgl_9_2_names.txt known REGEX "^[^#]")

set(unknown "")
file(GLOB_RECURSE headers ${LVGL_DIR}/include/*.h)
foreach(header IN LISTS headers)
    file(READ ${header} text)
    # Comments and include lines declare nothing.
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "#[ \t]*include[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" words "${text}")
    list(REMOVE_DUPLICATES words)
    foreach(word IN LISTS words)
        if(word MATCHES "^_?(lv|LV)_")
            list(FIND known ${word} at)
            if(at EQUAL -1)
                file(RELATIVE_PATH shown ${LVGL_DIR} ${header})
                list(APPEND unknown "${shown}: ${word}")
            endif()
        endif()
    endforeach()
endforeach()

set(reaching "")
foreach(dir IN LISTS PRODUCT_DIRS)
    file(GLOB_RECURSE sources ${dir}/*.h ${dir}/*.cpp ${dir}/*.c)
    foreach(source IN LISTS sources)
        if(source MATCHES "/tests/|/fuzz/")
            continue()
        endif()
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](lv/|src/)")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*" "\\1" included "${line}")
            if(NOT included STREQUAL "src/display/lv_display_private.h" AND
               (EXISTS ${LVGL_DIR}/include/${included} OR EXISTS ${LVGL_DIR}/${included}))
                list(APPEND reaching "${source}: ${included}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(unknown OR reaching)
    list(JOIN unknown "\n  " unknown_text)
    list(JOIN reaching "\n  " reaching_text)
    message(FATAL_ERROR "Names that LVGL 9.2.2 does not declare:\n  ${unknown_text}\n"
                        "Product code including the library's headers beyond lvgl.h:\n  ${reaching_text}")
endif()
