# Rewrites the generated LVGL fonts with the font converter lv_font_conv (npm, pinned below) from Debian's
# font files. Run through the lvgl_fonts_regenerate target:
#   cmake -DTOOL_DIR=<folder for the converter> -DFONT_DIR=<compat/lvgl> -P regenerate.cmake
# Needs Node.js and npm; the converter is installed into TOOL_DIR, never into the source tree.
cmake_minimum_required(VERSION 3.25)

set(LV_FONT_CONV_VERSION 1.5.3)
set(DEJAVU /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(DEJAVU_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(DROID /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
set(ASCII 0x20-0x7E)
# General punctuation of Chinese texts that Droid Sans Fallback lacks: · ‘ ’ “ ” …
set(PUNCTUATION 0xB7,0x2018,0x2019,0x201C,0x201D,0x2026)

foreach(file IN ITEMS ${DEJAVU} ${DEJAVU_BOLD} ${DROID})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: install fonts-dejavu-core and fonts-droid-fallback")
    endif()
endforeach()

set(converter ${TOOL_DIR}/node_modules/.bin/lv_font_conv)
set(installed_version "")
if(EXISTS ${converter})
    execute_process(COMMAND ${converter} --version OUTPUT_VARIABLE installed_version
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT installed_version STREQUAL LV_FONT_CONV_VERSION)
    message(STATUS "Installing lv_font_conv ${LV_FONT_CONV_VERSION} into ${TOOL_DIR}")
    file(MAKE_DIRECTORY ${TOOL_DIR})
    execute_process(COMMAND npm install --no-audit --no-fund --no-save --prefix ${TOOL_DIR}
                            lv_font_conv@${LV_FONT_CONV_VERSION}
                    COMMAND_ERROR_IS_FATAL ANY)
endif()

# The characters beyond ASCII that the Chinese texts need (the converter ignores repeats).
file(STRINGS ${FONT_DIR}/fonts/zh_cn_characters.txt lines ENCODING UTF-8 REGEX "^[^#]")
string(JOIN "" zh_cn ${lines})
string(REGEX REPLACE "[ \t\r\n]" "" zh_cn "${zh_cn}")

# generate(<name> <output folder> <size> <bpp> <source arguments...>): the output is written from inside its
# folder so that the generated header names no path of this checkout.
function(generate name folder size bpp)
    execute_process(COMMAND ${converter} --format lvgl --no-compress --no-kerning --bpp ${bpp} --size ${size}
                            ${ARGN} --lv-font-name ${name} -o ${name}.c
                    WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
    file(STRINGS ${folder}/${name}.c metrics REGEX "\\.(line_height|base_line) = ")
    string(REGEX REPLACE "[^0-9;]" "" metrics "${metrics}")
    message(STATUS "${name}: line height and base line ${metrics}")
endfunction()

# set_base_line(<name> <folder> <line height> <base line>): moves the base line of a generated font whose
# line height is the given one.
function(set_base_line name folder line_height base_line)
    file(READ ${folder}/${name}.c source)
    string(REGEX REPLACE "\\.base_line = [0-9]+," ".base_line = ${base_line}," moved "${source}")
    string(FIND "${moved}" ".line_height = ${line_height}," found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${name}: the line height is no longer ${line_height} px")
    endif()
    file(WRITE ${folder}/${name}.c "${moved}")
    message(STATUS "${name}: base line set to ${base_line}")
endfunction()

set(ui ${FONT_DIR}/fonts/src)
# The display UI's fonts, named by line height. Sizes are chosen so that the converter's line height
# (the highest glyph top to the lowest glyph bottom) and base line come out as the windows need them.
generate(vormand_font_10 ${ui} 9 4 --font ${DEJAVU} -r ${ASCII})
generate(vormand_font_18 ${ui} 15 4 --font ${DEJAVU} -r ${ASCII},${PUNCTUATION} --font ${DROID} --symbols "${zh_cn}")
generate(vormand_font_22 ${ui} 19 4 --font ${DEJAVU} -r ${ASCII},${PUNCTUATION} --font ${DROID} --symbols "${zh_cn}")
# The status bar's time sits on a 4 px base line. DejaVu's boxes give that at no size (at 21 px only '|'
# and '_' reach 6 px below the base line), so the line keeps the converter's 24 px and the base line is set
# to 4 px: every other glyph still fits inside the line.
generate(vormand_font_24 ${ui} 21 4 --font ${DEJAVU} -r ${ASCII},${PUNCTUATION} --font ${DROID} --symbols "${zh_cn}")
set_base_line(vormand_font_24 ${ui} 24 4)
generate(vormand_font_35 ${ui} 32 4 --font ${DEJAVU} -r ${ASCII},${PUNCTUATION} --font ${DROID} --symbols "${zh_cn}")
generate(vormand_font_79 ${ui} 104 4 --font ${DEJAVU_BOLD} --symbols "0123456789:")

# The library's built-in default font. Montserrat is no Debian package: DejaVu Sans stands in, at the size.
generate(lv_font_montserrat_14 ${FONT_DIR}/src/font 14 4 --font ${DEJAVU} -r ${ASCII})

# Small fonts of the other coverage depths and character map kinds, for the tests.
set(tests ${FONT_DIR}/tests/fonts)
generate(test_font_bpp1 ${tests} 12 1 --font ${DEJAVU} -r 0x41-0x43)
generate(test_font_bpp2 ${tests} 12 2 --font ${DEJAVU} --symbols "AMZ")
generate(test_font_bpp8 ${tests} 12 8 --font ${DEJAVU} -r 0x41-0x43)
