/*
 * Draws images held in memory onto a layer, row by row. The descriptor is first turned into a
 * Source, which settles format, stride and palette once for the readers. Images without rotation
 * or scale are copied row by row; others are sampled by mapping each target pixel back into the
 * image. Both paths fill one line of 32-bit pixels, tint it if asked and hand it to the blender,
 * which applies the overall opacity.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/lv_global.h"
#include "draw/sw/lv_draw_sw_blend.h"

namespace {

// The pixels of a descriptor or draw buffer (both start with the header, size and data).
struct Source {
    lv_color_format_t cf;
    int32_t w;
    int32_t h;
    uint32_t stride;
    // Borrowed from the descriptor, so it has to stay valid while the image is drawn.
    const uint8_t* data;
    // The two colours of an I1 image; other formats leave them unused.
    lv_color32_t palette[2];
    lv_color_t recolor;  // A8 images are drawn in it
};

// Fills out and returns true only for a format the readers can handle; on false, out may be partly
// filled and must not be used.
bool open_source(const void* src, Source& out) {
    // The first byte tells a descriptor from text: a path or other printable string starts at 0x20
    // or above.
    if (!src || *static_cast<const uint8_t*>(src) >= 0x20) return false;
    const auto* dsc = static_cast<const lv_image_dsc_t*>(src);
    out.cf = static_cast<lv_color_format_t>(dsc->header.cf);
    out.w = static_cast<int32_t>(dsc->header.w);
    out.h = static_cast<int32_t>(dsc->header.h);
    // A header without a stride is taken to have rows laid out as lv_draw_buf_width_to_stride
    // computes them.
    out.stride = dsc->header.stride ? dsc->header.stride : lv_draw_buf_width_to_stride(dsc->header.w, out.cf);
    out.data = dsc->data;
    if (!out.data || out.w <= 0 || out.h <= 0) return false;
    switch (out.cf) {
        case LV_COLOR_FORMAT_I1:
            // The palette comes before the pixels, so it is copied out and data is moved on to the
            // first row.
            std::memcpy(out.palette, out.data, sizeof out.palette);
            out.data += sizeof out.palette;
            return true;
        case LV_COLOR_FORMAT_RGB565:
        case LV_COLOR_FORMAT_RGB888:
        case LV_COLOR_FORMAT_XRGB8888:
        case LV_COLOR_FORMAT_ARGB8888:
        case LV_COLOR_FORMAT_A8:
            return true;
        default:
            return false;
    }
}

// Does no bounds check: x and y must lie inside the image, which sample tests and draw_plain
// ensures by clipping.
lv_color32_t read_px(const Source& s, int32_t x, int32_t y) {
    const uint8_t* row = s.data + static_cast<size_t>(y) * s.stride;
    switch (s.cf) {
        case LV_COLOR_FORMAT_RGB565: {
            // The low byte comes first in memory, whatever the byte order of the machine.
            const uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
            const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
            // The top bits are repeated in the low ones so that the full range is reached: red 31
            // becomes 248 | 7 = 255, and 0 stays 0.
            return {static_cast<uint8_t>((b << 3) | (b >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
                    static_cast<uint8_t>((r << 3) | (r >> 2)), 0xFF};
        }
        case LV_COLOR_FORMAT_RGB888:
            return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0xFF};
        case LV_COLOR_FORMAT_XRGB8888:
            return {row[4 * x], row[4 * x + 1], row[4 * x + 2], 0xFF};
        case LV_COLOR_FORMAT_ARGB8888:
            return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
        case LV_COLOR_FORMAT_A8:
            // An A8 image has only coverage, so the colour comes from recolor, which must be set
            // before reading.
            return {s.recolor.blue, s.recolor.green, s.recolor.red, row[x]};
        case LV_COLOR_FORMAT_I1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            return s.palette[(row[x / 8] >> (7 - x % 8)) & 1];
        default:
            return {};
    }
}

// The pixels from (x, y) on for the length of line; the format is looked at once per row.
void read_row(const Source& s, int32_t x, int32_t y, std::vector<lv_color32_t>& line) {
    const uint8_t* row = s.data + static_cast<size_t>(y) * s.stride;
    // The caller sizes the line, and x plus that size must not pass the image width.
    const size_t n = line.size();
    switch (s.cf) {
        case LV_COLOR_FORMAT_RGB565:
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = row + 2 * (static_cast<size_t>(x) + i);
                const uint32_t v = p[0] | (p[1] << 8);
                const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
                // Whole words: lv_color32_t is blue, green, red, alpha in memory.
                const uint32_t c = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) |
                                   (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
                std::memcpy(&line[i], &c, 4);
            }
            break;
        case LV_COLOR_FORMAT_RGB888:
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = row + 3 * (static_cast<size_t>(x) + i);
                const uint32_t c = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
                std::memcpy(&line[i], &c, 4);
            }
            break;
        case LV_COLOR_FORMAT_ARGB8888:
            // Source and line share the same layout here, so the row is copied as it is.
            std::memcpy(line.data(), row + 4 * static_cast<size_t>(x), n * 4);
            break;
        default:
            // XRGB8888, A8 and I1 go through read_px for each pixel.
            for (size_t i = 0; i < n; ++i) line[i] = read_px(s, x + static_cast<int32_t>(i), y);
            break;
    }
}

// Bilinear sample at source position (fx, fy) (pixel centres at +0.5); outside the image is transparent.
lv_color32_t sample(const Source& s, float fx, float fy, bool smooth) {
    if (!smooth) {
        // Floor, unlike a plain cast, sends -0.3 to -1, so positions just left of or above the
        // image are rejected instead of hitting pixel 0.
        const auto x = static_cast<int32_t>(std::floor(fx)), y = static_cast<int32_t>(std::floor(fy));
        if (x < 0 || y < 0 || x >= s.w || y >= s.h) return {};
        return read_px(s, x, y);
    }
    // Moves pixel centres onto whole numbers: fx = 2.25 becomes 1.75, so x0 is 1 and tx is 0.75,
    // giving pixel 2 three quarters of the weight.
    fx -= 0.5f;
    fy -= 0.5f;
    const auto x0 = static_cast<int32_t>(std::floor(fx)), y0 = static_cast<int32_t>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    float acc[4] = {};
    // Bit 0 of k picks the right column and bit 1 the lower row of the four neighbours.
    for (int k = 0; k < 4; ++k) {
        const int32_t x = x0 + (k & 1), y = y0 + (k >> 1);
        // A skipped neighbour adds no alpha, which makes the image's edges fade out smoothly.
        if (x < 0 || y < 0 || x >= s.w || y >= s.h) continue;
        const float wgt = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
        const lv_color32_t p = read_px(s, x, y);
        // Colours are weighted by alpha as well, so the hidden colour of transparent pixels
        // doesn't bleed into the result.
        const float a = wgt * static_cast<float>(p.alpha);
        acc[0] += a * static_cast<float>(p.blue);
        acc[1] += a * static_cast<float>(p.green);
        acc[2] += a * static_cast<float>(p.red);
        acc[3] += a;
    }
    // With no alpha at all, ch would divide by zero.
    if (acc[3] <= 0.0f) return {};
    const auto ch = [&](float v) {
        // Dividing by the summed alpha turns the weighted sum back into a plain colour.
        return static_cast<uint8_t>(std::clamp(v / acc[3] + 0.5f, 0.0f, 255.0f));
    };
    return {ch(acc[0]), ch(acc[1]), ch(acc[2]), static_cast<uint8_t>(std::min(acc[3] + 0.5f, 255.0f))};
}

// Mixes the tint into the colour alone; alpha is kept, so transparent parts stay transparent.
void recolor(std::vector<lv_color32_t>& line, lv_color_t color, lv_opa_t opa) {
    if (opa <= LV_OPA_MIN) return;
    for (lv_color32_t& p : line) {
        const lv_color_t c = lv_color_mix(color, lv_color_t{p.blue, p.green, p.red}, opa);
        p = {c.blue, c.green, c.red, p.alpha};
    }
}

void draw_plain(lv_layer_t* layer, const lv_draw_image_dsc_t* dsc, const Source& s, const lv_area_t& coords) {
    lv_area_t c;
    // The size comes from the source; only the top left corner of coords is used, so a larger
    // coords neither stretches nor repeats the image.
    const lv_area_t img = {coords.x1, coords.y1, coords.x1 + s.w - 1, coords.y1 + s.h - 1};
    if (!lv_area_intersect(&c, &img, &layer->_clip_area)) return;
    std::vector<lv_color32_t> line(static_cast<size_t>(lv_area_get_width(&c)));
    for (int32_t y = c.y1; y <= c.y2; ++y) {
        read_row(s, c.x1 - img.x1, y - img.y1, line);
        // A8 pixels already have the recolor colour from read_px.
        if (s.cf != LV_COLOR_FORMAT_A8) recolor(line, dsc->recolor, dsc->recolor_opa);
        lv::draw_sw::blend_pixels(layer, {c.x1, y, c.x2, y}, line.data(), lv_area_get_width(&c), dsc->opa);
    }
}

// Rotation and scale around the pivot: each target pixel maps back into the image.
void draw_transformed(lv_layer_t* layer, const lv_draw_image_dsc_t* dsc, const Source& s,
                      const lv_area_t& coords) {
    // Rotation is in tenths of a degree: 900 gives a quarter turn.
    const float angle = static_cast<float>(dsc->rotation) * std::numbers::pi_v<float> / 1800.0f;
    const float sx = static_cast<float>(dsc->scale_x) / LV_SCALE_NONE;
    const float sy = static_cast<float>(dsc->scale_y) / LV_SCALE_NONE;
    // The mapping back divides by both scales, so zero has to stop here.
    if (sx <= 0.0f || sy <= 0.0f) return;
    const float cos_a = std::cos(angle), sin_a = std::sin(angle);
    const float px = static_cast<float>(coords.x1 + dsc->pivot.x),
                py = static_cast<float>(coords.y1 + dsc->pivot.y);

    // The box of the four transformed corners.
    float min_x = 1e9f, min_y = 1e9f, max_x = -1e9f, max_y = -1e9f;
    // Corners are taken relative to the pivot, scaled first and then rotated; the loop below
    // undoes this in reverse order.
    for (int k = 0; k < 4; ++k) {
        const float cx = static_cast<float>((k & 1) ? coords.x1 + s.w : coords.x1) - px;
        const float cy = static_cast<float>((k >> 1) ? coords.y1 + s.h : coords.y1) - py;
        const float x = px + (cx * sx) * cos_a - (cy * sy) * sin_a;
        const float y = py + (cx * sx) * sin_a + (cy * sy) * cos_a;
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    const lv_area_t box = {static_cast<int32_t>(std::floor(min_x)), static_cast<int32_t>(std::floor(min_y)),
                           static_cast<int32_t>(std::ceil(max_x)), static_cast<int32_t>(std::ceil(max_y))};
    lv_area_t c;
    if (!lv_area_intersect(&c, &box, &layer->_clip_area)) return;
    std::vector<lv_color32_t> line(static_cast<size_t>(lv_area_get_width(&c)));
    for (int32_t y = c.y1; y <= c.y2; ++y) {
        for (int32_t x = c.x1; x <= c.x2; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - px, dy = static_cast<float>(y) + 0.5f - py;
            // Turns the offset back by the angle, divides by the scale and shifts from the pivot
            // to the image's corner. With no rotation, a scale of 2 and the pivot at that corner,
            // an offset of 5.5 reads position 2.75.
            const float ix = (dx * cos_a + dy * sin_a) / sx + px - static_cast<float>(coords.x1);
            const float iy = (-dx * sin_a + dy * cos_a) / sy + py - static_cast<float>(coords.y1);
            line[static_cast<size_t>(x - c.x1)] = sample(s, ix, iy, dsc->antialias);
        }
        if (s.cf != LV_COLOR_FORMAT_A8) recolor(line, dsc->recolor, dsc->recolor_opa);
        lv::draw_sw::blend_pixels(layer, {c.x1, y, c.x2, y}, line.data(), lv_area_get_width(&c), dsc->opa);
    }
}

}  // namespace

extern "C" {

void lv_draw_image_dsc_init(lv_draw_image_dsc_t* dsc) {
    *dsc = lv_draw_image_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_image_dsc_t);
    dsc->scale_x = LV_SCALE_NONE;
    dsc->scale_y = LV_SCALE_NONE;
    dsc->opa = LV_OPA_COVER;
    dsc->recolor = lv_color_black();
    dsc->antialias = 1;
}

void lv_draw_image(lv_layer_t* layer, const lv_draw_image_dsc_t* dsc, const lv_area_t* coords) {
    if (!layer || !dsc || !coords || dsc->opa <= LV_OPA_MIN) return;
    Source s{};
    if (!open_source(dsc->src, s)) {
        lv::warn("lv_draw_image: not an image descriptor of a supported colour format");
        return;
    }
    s.recolor = dsc->recolor;
    // Whole turns count as no rotation and take the plain path, where the pivot has no effect.
    const bool transformed =
        dsc->rotation % 3600 != 0 || dsc->scale_x != LV_SCALE_NONE || dsc->scale_y != LV_SCALE_NONE;
    if (transformed) {
        draw_transformed(layer, dsc, s, *coords);
    } else {
        draw_plain(layer, dsc, s, *coords);
    }
}

}  // extern "C"
