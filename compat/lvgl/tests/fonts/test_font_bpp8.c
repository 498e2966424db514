/*******************************************************************************
 * Size: 12 px
 * Bpp: 8
 * Opts: --format lvgl --no-compress --no-kerning --bpp 8 --size 12 --font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -r 0x41-0x43 --lv-font-name test_font_bpp8 -o test_font_bpp8.c
 ******************************************************************************/

#ifdef LV_LVGL_H_INCLUDE_SIMPLE
#include "lvgl.h"
#else
#include "lvgl/lvgl.h"
#endif

#ifndef TEST_FONT_BPP8
#define TEST_FONT_BPP8 1
#endif

#if TEST_FONT_BPP8

/*-----------------
 *    BITMAPS
 *----------------*/

/*Store the image of the glyphs*/
static LV_ATTRIBUTE_LARGE_CONST const uint8_t glyph_bitmap[] = {
    /* U+0041 "A" */
    0x0, 0x0, 0x0, 0xc0, 0xef, 0x7, 0x0, 0x0,
    0x0, 0x0, 0x0, 0x20, 0xfd, 0xee, 0x55, 0x0,
    0x0, 0x0, 0x0, 0x0, 0x7e, 0xc5, 0x8e, 0xb4,
    0x0, 0x0, 0x0, 0x0, 0x0, 0xdc, 0x6a, 0x33,
    0xfb, 0x17, 0x0, 0x0, 0x0, 0x3c, 0xfb, 0x14,
    0x0, 0xd8, 0x71, 0x0, 0x0, 0x0, 0x9b, 0xb5,
    0x0, 0x0, 0x7e, 0xd0, 0x0, 0x0, 0x9, 0xf1,
    0xf4, 0xe8, 0xe8, 0xef, 0xff, 0x2f, 0x0, 0x59,
    0xee, 0x1e, 0x18, 0x18, 0x18, 0xc2, 0x8d, 0x0,
    0xb8, 0x8d, 0x0, 0x0, 0x0, 0x0, 0x56, 0xe8,
    0x4,

    /* U+0042 "B" */
    0xd4, 0xff, 0xff, 0xf5, 0xc2, 0x2d, 0x0, 0xd4,
    0x5e, 0x4, 0x11, 0x96, 0xd0, 0x0, 0xd4, 0x5c,
    0x0, 0x0, 0x36, 0xfa, 0x0, 0xd4, 0x5c, 0x0,
    0xc, 0x91, 0xc1, 0x0, 0xd4, 0xff, 0xff, 0xff,
    0xed, 0x3a, 0x0, 0xd4, 0x5c, 0x0, 0x7, 0x53,
    0xf0, 0x1b, 0xd4, 0x5c, 0x0, 0x0, 0x0, 0xe7,
    0x58, 0xd4, 0x5e, 0x4, 0xb, 0x57, 0xfc, 0x2f,
    0xd4, 0xff, 0xff, 0xf9, 0xd6, 0x60, 0x0,

    /* U+0043 "C" */
    0x0, 0x0, 0x53, 0xc8, 0xf6, 0xeb, 0xb5, 0x39,
    0x0, 0x66, 0xf2, 0x66, 0x1b, 0x10, 0x54, 0x98,
    0x9, 0xef, 0x66, 0x0, 0x0, 0x0, 0x0, 0x1,
    0x3c, 0xff, 0xe, 0x0, 0x0, 0x0, 0x0, 0x0,
    0x4f, 0xf4, 0x0, 0x0, 0x0, 0x0, 0x0, 0x0,
    0x3c, 0xff, 0xe, 0x0, 0x0, 0x0, 0x0, 0x0,
    0x9, 0xef, 0x65, 0x0, 0x0, 0x0, 0x0, 0x1,
    0x0, 0x67, 0xf1, 0x64, 0x19, 0x10, 0x53, 0x97,
    0x0, 0x0, 0x54, 0xc9, 0xf6, 0xeb, 0xb4, 0x39
};


/*---------------------
 *  GLYPH DESCRIPTION
 *--------------------*/

static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} /* id = 0 reserved */,
    {.bitmap_index = 0, .adv_w = 131, .box_w = 9, .box_h = 9, .ofs_x = 0, .ofs_y = 0},
    {.bitmap_index = 81, .adv_w = 132, .box_w = 7, .box_h = 9, .ofs_x = 1, .ofs_y = 0},
    {.bitmap_index = 144, .adv_w = 134, .box_w = 8, .box_h = 9, .ofs_x = 0, .ofs_y = 0}
};

/*---------------------
 *  CHARACTER MAPPING
 *--------------------*/



/*Collect the unicode lists and glyph_id offsets*/
static const lv_font_fmt_txt_cmap_t cmaps[] =
{
    {
        .range_start = 65, .range_length = 3, .glyph_id_start = 1,
        .unicode_list = NULL, .glyph_id_ofs_list = NULL, .list_length = 0, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY
    }
};



/*--------------------
 *  ALL CUSTOM DATA
 *--------------------*/

#if LVGL_VERSION_MAJOR == 8
/*Store all the custom data of the font*/
static  lv_font_fmt_txt_glyph_cache_t cache;
#endif

#if LVGL_VERSION_MAJOR >= 8
static const lv_font_fmt_txt_dsc_t font_dsc = {
#else
static lv_font_fmt_txt_dsc_t font_dsc = {
#endif
    .glyph_bitmap = glyph_bitmap,
    .glyph_dsc = glyph_dsc,
    .cmaps = cmaps,
    .kern_dsc = NULL,
    .kern_scale = 0,
    .cmap_num = 1,
    .bpp = 8,
    .kern_classes = 0,
    .bitmap_format = 0,
#if LVGL_VERSION_MAJOR == 8
    .cache = &cache
#endif
};



/*-----------------
 *  PUBLIC FONT
 *----------------*/

/*Initialize a public general font descriptor*/
#if LVGL_VERSION_MAJOR >= 8
const lv_font_t test_font_bpp8 = {
#else
lv_font_t test_font_bpp8 = {
#endif
    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,    /*Function pointer to get glyph's data*/
    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,    /*Function pointer to get glyph's bitmap*/
    .line_height = 9,          /*The maximum line height required by the font*/
    .base_line = 0,             /*Baseline measured from the bottom of the line*/
#if !(LVGL_VERSION_MAJOR == 6 && LVGL_VERSION_MINOR == 0)
    .subpx = LV_FONT_SUBPX_NONE,
#endif
#if LV_VERSION_CHECK(7, 4, 0) || LVGL_VERSION_MAJOR >= 8
    .underline_position = 0,
    .underline_thickness = 1,
#endif
    .dsc = &font_dsc,          /*The custom font data. Will be accessed by `get_glyph_bitmap/dsc` */
#if LV_VERSION_CHECK(8, 2, 0) || LVGL_VERSION_MAJOR >= 9
    .fallback = NULL,
#endif
    .user_data = NULL,
};



#endif /*#if TEST_FONT_BPP8*/

