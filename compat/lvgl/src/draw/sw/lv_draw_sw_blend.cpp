/*
 * Mixes a plain colour or a block of pixels into a layer's buffer, in whichever of four pixel
 * formats the layer has. The public calls cut the area down to what may be drawn, then choose a
 * format struct once, so the pixel loops are compiled per format and hold no switch. Those loops
 * share one row walker, which steps buffer and mask together and applies the layer's rounded
 * clips. Bounds are settled before the walk starts; the loops themselves do not check them.
 */
#include "draw/sw/lv_draw_sw_blend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/sw/lv_draw_sw_mask.h"

namespace lv::draw_sw {

namespace {

// Weighs fg against bg by a and divides by 255 with rounding; multiplying by 257 and shifting by
// 16 stands in for the division. With fg 200, bg 100 and a 128 the sum is 38428 and the result
// 150. Inputs must not exceed 255, or 255 - a would wrap.
inline uint8_t mix8(uint32_t fg, uint32_t bg, uint32_t a) {
    return static_cast<uint8_t>(((fg * a + bg * (255 - a) + 128) * 257) >> 16);
}

struct Rgb565 {
    static constexpr int kSize = 2;
    static uint16_t pack(uint8_t r, uint8_t g, uint8_t b) {
        return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    }
    static void put(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
        // Low byte first, which mix relies on when it reads the pixel back.
        const uint16_t v = pack(r, g, b);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    static void mix(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        const uint32_t v = p[0] | (p[1] << 8);
        // Each channel's top bits are repeated in its empty low bits, so full scale comes back as
        // 255: 31 gives 248 | 7. With a plain shift white would enter the mix as 248.
        const uint32_t r5 = v >> 11, g6 = (v >> 5) & 0x3F, b5 = v & 0x1F;
        put(p, mix8(r, (r5 << 3) | (r5 >> 2), a), mix8(g, (g6 << 2) | (g6 >> 4), a),
            mix8(b, (b5 << 3) | (b5 >> 2), a));
    }
    static void fill(uint8_t* p, lv_color_t c, int32_t n) {
        // Packed once for the whole run. memcpy stores v in the machine's byte order, which agrees
        // with put where the low byte comes first.
        const uint16_t v = pack(c.red, c.green, c.blue);
        for (int32_t i = 0; i < n; ++i) std::memcpy(p + 2 * i, &v, 2);
    }
};

struct Rgb888 {
    static constexpr int kSize = 3;
    static void put(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
    static void mix(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        p[0] = mix8(b, p[0], a);
        p[1] = mix8(g, p[1], a);
        p[2] = mix8(r, p[2], a);
    }
    static void fill(uint8_t* p, lv_color_t c, int32_t n) {
        // Four pixels are three words: write whole words where the row allows.
        uint8_t pattern[12];
        for (int i = 0; i < 4; ++i) put(pattern + 3 * i, c.red, c.green, c.blue);
        // With n = 10 the first loop writes pixels 0 to 7 in two blocks and the second writes 8
        // and 9 singly.
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) std::memcpy(p + 3 * i, pattern, 12);
        for (; i < n; ++i) put(p + 3 * i, c.red, c.green, c.blue);
    }
};

struct Xrgb8888 {
    static constexpr int kSize = 4;
    static void put(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        // Holding the fourth byte at 0xFF lets Argb8888 share put and fill for opaque pixels.
        p[3] = 0xFF;
    }
    static void mix(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        p[0] = mix8(b, p[0], a);
        p[1] = mix8(g, p[1], a);
        p[2] = mix8(r, p[2], a);
        p[3] = 0xFF;
    }
    static void fill(uint8_t* p, lv_color_t c, int32_t n) {
        const uint32_t v = 0xFF000000u | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
        for (int32_t i = 0; i < n; ++i) std::memcpy(p + 4 * i, &v, 4);
    }
};

struct Argb8888 {
    static constexpr int kSize = 4;
    static void put(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) { Xrgb8888::put(p, r, g, b); }
    // Source over: what lies below shows through in proportion to its own alpha.
    static void mix(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        // Colours are stored without alpha multiplied in, so the weighted sum is divided by the
        // resulting alpha. Colour 200 at a = 128 over colour 100 at alpha 128: below is 63, out_a
        // is 191, and the channel becomes 31900 / 191 = 167.
        const uint32_t da = p[3];
        // The old colour has no weight here, so the new one goes in undivided with its own alpha.
        if (da == 0) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = a;
            return;
        }
        const uint32_t below = da * (255 - a) / 255;
        // Stays within 255, since below is at most 255 - a, and is not zero, since the pixel loops
        // skip values of a up to LV_OPA_MIN.
        const uint32_t out_a = a + below;
        p[0] = static_cast<uint8_t>((b * a + p[0] * below) / out_a);
        p[1] = static_cast<uint8_t>((g * a + p[1] * below) / out_a);
        p[2] = static_cast<uint8_t>((r * a + p[2] * below) / out_a);
        p[3] = static_cast<uint8_t>(out_a);
    }
    static void fill(uint8_t* p, lv_color_t c, int32_t n) { Xrgb8888::fill(p, c, n); }
};

// Corners are inclusive, so one shared pixel counts as an overlap. out is written even when the
// result is false, and is then inverted.
bool intersect(lv_area_t& out, const lv_area_t& a, const lv_area_t& b) {
    out = {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
    return out.x1 <= out.x2 && out.y1 <= out.y2;
}

// The part of area the layer lets draw: its clip area within its buffer.
bool drawable(const lv_layer_t* layer, const lv_area_t& area, lv_area_t& out) {
    if (!layer || !layer->draw_buf || !layer->draw_buf->data) return false;
    lv_area_t bounded;
    // The clip area alone could reach past the buffer. Bounding it by buf_area keeps row_start's
    // offsets non-negative and the row loops inside the memory, provided buf_area matches the
    // buffer's size.
    if (!intersect(bounded, layer->_clip_area, layer->buf_area)) return false;
    return intersect(out, area, bounded);
}

// Byte address of screen position (x, y). With buf_area starting at (10, 20), a stride of 400
// bytes and size 2, position (13, 22) lies at byte 2 * 400 + 3 * 2 = 806.
uint8_t* row_start(const lv_layer_t* layer, int32_t x, int32_t y, int size) {
    const lv_draw_buf_t* buf = layer->draw_buf;
    return buf->data + static_cast<size_t>(y - layer->buf_area.y1) * buf->header.stride +
           static_cast<size_t>(x - layer->buf_area.x1) * static_cast<size_t>(size);
}

bool has_clips(const lv_layer_t* layer) {
    // The field is untyped; ScopedRoundClip stores a RoundClips there, so both places must agree
    // on the type.
    const auto* clips = static_cast<const RoundClips*>(layer->_clip_masks);
    return clips && !clips->empty();
}

// The mask row m (NULL for full coverage) of row y from x after the layer's rounded clips; NULL when nothing
// of the row remains.
const uint8_t* clipped_mask(const lv_layer_t* layer, int32_t x, int32_t y, int32_t w, const uint8_t* m) {
    // apply_clips multiplies in place, so the row is copied and the caller's mask stays as it was.
    // The next call on this thread reuses the line, which makes the returned pointer good for one
    // row only.
    thread_local std::vector<uint8_t> line;
    line.resize(static_cast<size_t>(w));
    if (m) {
        std::memcpy(line.data(), m, static_cast<size_t>(w));
    } else {
        std::memset(line.data(), 255, static_cast<size_t>(w));
    }
    return apply_clips(layer, y, x, w, line.data()) ? line.data() : nullptr;
}

// Walks the rows of c: the pixels of each and the mask row at c.x1 (NULL for full coverage) after the
// layer's rounded clips; rows the clips leave nothing of are skipped.
template <class F, class Row>
void for_rows(lv_layer_t* layer, const lv_area_t& area, const lv_area_t& c, const uint8_t* mask,
              int32_t mask_stride, const Row& row) {
    const int32_t w = lv_area_get_width(&c);
    const bool clipped = has_clips(layer);
    const size_t stride = layer->draw_buf->header.stride;
    uint8_t* p = row_start(layer, c.x1, c.y1, F::kSize);
    // The mask belongs to the unclipped area, so it is entered at c's offset. If c starts 3 right
    // and 2 down from area's corner and the stride is 20, m starts at mask + 43.
    const uint8_t* m = mask ? mask + static_cast<size_t>(c.y1 - area.y1) * static_cast<size_t>(mask_stride) +
                                  (c.x1 - area.x1)
                            : nullptr;
    for (int32_t y = c.y1;; ++y) {
        if (!clipped) {
            row(y, p, m);
        } else if (const uint8_t* left = clipped_mask(layer, c.x1, y, w, m)) {
            // With clips a row gets a mask even if the caller gave none, so a solid fill then
            // takes the per-pixel path.
            row(y, p, left);
        }
        if (y == c.y2) break;  // stepping on would point past the buffers
        p += stride;
        if (m) m += mask_stride;
    }
}

// Fills c with one colour. Unmasked rows at full opacity are written once and copied; otherwise
// coverage and opa together decide, pixel by pixel, between skipping, storing and mixing.
template <class F>
void fill_rows(lv_layer_t* layer, const lv_area_t& area, const lv_area_t& c, lv_color_t color, lv_opa_t opa,
               const uint8_t* mask, int32_t mask_stride) {
    const int32_t w = lv_area_get_width(&c);
    const bool opaque = opa >= LV_OPA_MAX;
    const uint8_t* solid_row = nullptr;  // the first row filled solid, copied into the next ones
    for_rows<F>(layer, area, c, mask, mask_stride, [&](int32_t, uint8_t* p, const uint8_t* m) {
        if (!m && opaque) {
            if (solid_row) {
                std::memcpy(p, solid_row, static_cast<size_t>(w) * F::kSize);
            } else {
                F::fill(p, color, w);
                // Points into the layer's own buffer, at a row this walk does not write again, so
                // it can serve as the source for the rows below.
                solid_row = p;
            }
            return;
        }
        for (int32_t i = 0; i < w; ++i, p += F::kSize) {
            // Coverage 128 at opa 128 gives 64. From LV_OPA_MAX up opa counts as full and the
            // coverage is used unscaled.
            const uint32_t a = !m ? opa : (opaque ? m[i] : mul8(m[i], opa));
            if (a <= LV_OPA_MIN) continue;
            if (a >= LV_OPA_MAX) {
                F::put(p, color.red, color.green, color.blue);
            } else {
                F::mix(p, color.red, color.green, color.blue, static_cast<uint8_t>(a));
            }
        }
    });
}

template <class F>
void pixel_rows(lv_layer_t* layer, const lv_area_t& area, const lv_area_t& c, const lv_color32_t* px,
                int32_t px_stride, lv_opa_t opa, const uint8_t* mask, int32_t mask_stride) {
    const int32_t w = lv_area_get_width(&c);
    for_rows<F>(layer, area, c, mask, mask_stride, [&](int32_t y, uint8_t* p, const uint8_t* m) {
        // Found from y rather than stepped along, because for_rows makes no call for rows clipped
        // away entirely.
        const lv_color32_t* s =
            px + static_cast<size_t>(y - area.y1) * static_cast<size_t>(px_stride) + (c.x1 - area.x1);
        for (int32_t i = 0; i < w; ++i, p += F::kSize) {
            // The factors multiply in turn: alpha 200 at opa 128 gives 100, and mask value 64 then
            // leaves 25.
            uint32_t a = s[i].alpha;
            if (opa < LV_OPA_MAX) a = mul8(a, opa);
            if (m) a = mul8(a, m[i]);
            if (a <= LV_OPA_MIN) continue;
            if (a >= LV_OPA_MAX) {
                F::put(p, s[i].red, s[i].green, s[i].blue);
            } else {
                F::mix(p, s[i].red, s[i].green, s[i].blue, static_cast<uint8_t>(a));
            }
        }
    });
}

}  // namespace

void blend_color(lv_layer_t* layer, const lv_area_t& area, lv_color_t color, lv_opa_t opa,
                 const uint8_t* mask, int32_t mask_stride) {
    lv_area_t c;
    // drawable fills c, so it has to succeed before the switch uses c.
    if (opa <= LV_OPA_MIN || !drawable(layer, area, c)) return;
    switch (layer->color_format) {
        case LV_COLOR_FORMAT_RGB565:
            fill_rows<Rgb565>(layer, area, c, color, opa, mask, mask_stride);
            break;
        case LV_COLOR_FORMAT_RGB888:
            fill_rows<Rgb888>(layer, area, c, color, opa, mask, mask_stride);
            break;
        case LV_COLOR_FORMAT_XRGB8888:
            fill_rows<Xrgb8888>(layer, area, c, color, opa, mask, mask_stride);
            break;
        case LV_COLOR_FORMAT_ARGB8888:
            fill_rows<Argb8888>(layer, area, c, color, opa, mask, mask_stride);
            break;
        // A layer in another format is left untouched.
        default:
            break;
    }
}

void blend_color_row(lv_layer_t* layer, int32_t x, int32_t y, int32_t len, lv_color_t color, lv_opa_t opa,
                     const uint8_t* mask) {
    // Runs shorter than this go through the masked blend with their neighbours: a call costs more.
    constexpr int32_t kMinRun = 16;
    // Too short to hold a long run, so it goes out as one masked call. A len of 0 gives an
    // inverted area, which drawable rejects.
    if (len < kMinRun) {
        blend_color(layer, {x, y, x + len - 1, y}, color, opa, mask, len);
        return;
    }
    int32_t masked_from = 0;  // start of the pending stretch for the masked blend
    int32_t i = 0;
    const auto flush_masked = [&](int32_t end) {
        if (end > masked_from)
            blend_color(layer, {x + masked_from, y, x + end - 1, y}, color, opa, mask + masked_from,
                        end - masked_from);
    };
    // Take 50 pixels: 5 of partial coverage, 40 at 255, 5 partial. At i = 5 the run ends at 45, so
    // 0 to 4 go out masked, 5 to 44 as a plain fill, and 45 to 49 wait for the last flush.
    while (i < len) {
        const uint8_t v = mask[i];
        int32_t end = i + 1;
        if (v == 0 || v == 255) {
            while (end < len && mask[end] == v) ++end;
            // A shorter run stays in the pending stretch: masked_from does not move, and the
            // masked blend handles its 0 or 255 values too.
            if (end - i >= kMinRun) {
                // Must come before masked_from jumps past the run, or the stretch ahead of it
                // would be lost.
                flush_masked(i);
                if (v == 255) blend_color(layer, {x + i, y, x + end - 1, y}, color, opa);
                masked_from = end;
            }
        }
        i = end;
    }
    // Draws what follows the last long run, or the whole row if there was none.
    flush_masked(len);
}

void blend_pixels(lv_layer_t* layer, const lv_area_t& area, const lv_color32_t* px, int32_t px_stride,
                  lv_opa_t opa, const uint8_t* mask, int32_t mask_stride) {
    lv_area_t c;
    // Only opa is tested here; the pixels' own alpha is judged one by one in pixel_rows.
    if (opa <= LV_OPA_MIN || !drawable(layer, area, c)) return;
    switch (layer->color_format) {
        case LV_COLOR_FORMAT_RGB565:
            pixel_rows<Rgb565>(layer, area, c, px, px_stride, opa, mask, mask_stride);
            break;
        case LV_COLOR_FORMAT_RGB888:
            pixel_rows<Rgb888>(layer, area, c, px, px_stride, opa, mask, mask_stride);
            break;
        case LV_COLOR_FORMAT_XRGB8888:
            pixel_rows<Xrgb8888>(layer, area, c, px, px_stride, opa, mask, mask_stride);
            break;
        case LV_COLOR_FORMAT_ARGB8888:
            pixel_rows<Argb8888>(layer, area, c, px, px_stride, opa, mask, mask_stride);
            break;
        default:
            break;
    }
}

}  // namespace lv::draw_sw
