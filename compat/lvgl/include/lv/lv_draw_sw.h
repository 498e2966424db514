#pragma once

// Helpers of the software renderer that display drivers use.
#include "lv/lv_color.h"
#include "lv/lv_display.h"

#ifdef __cplusplus
extern "C" {
#endif

// Copies a src_width x src_height block into dest turned by rotation (90 and 270 swap the sides), so
// logical (x, y) lands where lv_display_rotate_area puts it. Strides are in bytes.
void lv_draw_sw_rotate(const void* src, void* dest, int32_t src_width, int32_t src_height, int32_t src_stride,
                       int32_t dest_stride, lv_display_rotation_t rotation, lv_color_format_t color_format);

#ifdef __cplusplus
}
#endif
