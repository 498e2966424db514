/*
 * Draws an object, with what it paints outside its box, into a draw buffer. lv_snapshot_take
 * creates a buffer of the right size and fills it through lv_snapshot_take_to_draw_buf, which can
 * also be called with a buffer of the caller's own. Colour formats are rendered directly, while L8
 * and I1 go through a temporary ARGB8888 buffer and reduce.
 */
#include <cstring>

#include "core/lv_obj_private.h"
#include "core/lv_refr_private.h"
#include "draw/lv_draw_private.h"

namespace {

bool supported(lv_color_format_t cf) {
    switch (cf) {
        case LV_COLOR_FORMAT_RGB565:
        case LV_COLOR_FORMAT_RGB888:
        case LV_COLOR_FORMAT_XRGB8888:
        case LV_COLOR_FORMAT_ARGB8888:
        case LV_COLOR_FORMAT_L8:
        case LV_COLOR_FORMAT_I1:
            return true;
        default:
            return false;
    }
}

// The object's box with its extra draw size.
lv_area_t snapshot_area(lv_obj_t* obj) {
    lv_area_t area = obj->coords;
    // A 100 x 50 object with an extra size of 5 gives a 110 x 60 area.
    const int32_t ext = lv_obj_get_ext_draw_size(obj);
    lv_area_increase(&area, ext, ext);
    return area;
}

// The weights add up to 256, so the shift by 8 maps white to exactly 255; pure green gives 150.
// Bytes are in blue, green, red order.
uint8_t luminance(const uint8_t* bgra) {
    return static_cast<uint8_t>((bgra[2] * 77u + bgra[1] * 151u + bgra[0] * 28u) >> 8);
}

// L8 and I1 are drawn in ARGB8888 first, then reduced to lightness (I1: black and white palette).
void reduce(const lv_draw_buf_t* argb, lv_draw_buf_t* out) {
    const auto cf = static_cast<lv_color_format_t>(out->header.cf);
    uint8_t* data = out->data;
    if (cf == LV_COLOR_FORMAT_I1) {
        // Two colours of four bytes stand in front of the pixels: index 0 is opaque black, index 1
        // opaque white.
        const uint8_t palette[8] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        std::memcpy(data, palette, sizeof palette);
        data += sizeof palette;
    }
    for (uint32_t y = 0; y < out->header.h; ++y) {
        const uint8_t* src = argb->data + size_t{y} * argb->header.stride;
        uint8_t* row = data + size_t{y} * out->header.stride;
        for (uint32_t x = 0; x < out->header.w; ++x) {
            const uint8_t l = luminance(src + 4 * x);
            if (cf == LV_COLOR_FORMAT_L8) {
                row[x] = l;
            } else if (l >= 128) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Bits are only
                // ever set here, so the buffer must be zeroed beforehand.
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
    }
}

// The layer covers the area in the object's own coordinates, so the object need not be moved.
void render_into(lv_obj_t* obj, lv_draw_buf_t* buf, const lv_area_t& area) {
    lv_layer_t layer;
    lv_layer_init(&layer, buf, &area);
    lv::render_obj(&layer, obj, false);
}

}  // namespace

extern "C" {

lv_draw_buf_t* lv_snapshot_create_draw_buf(lv_obj_t* obj, lv_color_format_t cf) {
    if (!obj || !supported(cf)) return nullptr;
    // Coordinates may be out of date until the layout has run, and the buffer size depends on
    // them.
    lv_obj_update_layout(obj);
    const lv_area_t area = snapshot_area(obj);
    if (lv_area_get_width(&area) <= 0 || lv_area_get_height(&area) <= 0) return nullptr;
    return lv_draw_buf_create(static_cast<uint32_t>(lv_area_get_width(&area)),
                              static_cast<uint32_t>(lv_area_get_height(&area)), cf, 0);
}

lv_result_t lv_snapshot_take_to_draw_buf(lv_obj_t* obj, lv_color_format_t cf, lv_draw_buf_t* buf) {
    if (!obj || !buf || !supported(cf) || buf->header.cf != cf) return LV_RESULT_INVALID;
    lv_obj_update_layout(obj);
    const lv_area_t area = snapshot_area(obj);
    const auto w = static_cast<uint32_t>(lv_area_get_width(&area));
    const auto h = static_cast<uint32_t>(lv_area_get_height(&area));
    if (lv_area_get_width(&area) <= 0 || lv_area_get_height(&area) <= 0 || buf->header.w < w ||
        buf->header.h < h)
        return LV_RESULT_INVALID;
    // The object may leave pixels untouched, and reduce relies on cleared bits.
    std::memset(buf->data, 0, buf->data_size);
    if (cf != LV_COLOR_FORMAT_L8 && cf != LV_COLOR_FORMAT_I1) {
        render_into(obj, buf, area);
        return LV_RESULT_OK;
    }
    lv_draw_buf_t* argb = lv_draw_buf_create(w, h, LV_COLOR_FORMAT_ARGB8888, 0);
    if (!argb) return LV_RESULT_INVALID;
    std::memset(argb->data, 0, argb->data_size);
    render_into(obj, argb, area);
    reduce(argb, buf);
    lv_draw_buf_destroy(argb);
    return LV_RESULT_OK;
}

// The caller owns the result and frees it with lv_draw_buf_destroy; on failure the buffer is freed
// here.
lv_draw_buf_t* lv_snapshot_take(lv_obj_t* obj, lv_color_format_t cf) {
    lv_draw_buf_t* buf = lv_snapshot_create_draw_buf(obj, cf);
    if (!buf) return nullptr;
    if (lv_snapshot_take_to_draw_buf(obj, cf, buf) != LV_RESULT_OK) {
        lv_draw_buf_destroy(buf);
        return nullptr;
    }
    return buf;
}

}  // extern "C"
