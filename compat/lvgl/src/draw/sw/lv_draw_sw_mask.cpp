/*
 * Computes how much of each pixel in a row a rounded rectangle covers, and uses that to cut
 * drawing to a layer's rounded clips. Rows start as plain 0 and 255 spans, and only pixels in the
 * corner bands get circle coverage, from a cached table where possible. Clips form a stack hung on
 * the layer: scope objects push and pop them, and apply_clips multiplies a mask row by them in
 * turn.
 */
#include "draw/sw/lv_draw_sw_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lv::draw_sw {

int32_t clamp_radius(const lv_area_t& area, int32_t radius) {
    const int32_t short_side = std::min(lv_area_get_width(&area), lv_area_get_height(&area));
    // A 31 x 20 area allows at most 10. The area must not be inverted, as std::clamp needs an
    // upper bound of at least 0.
    return std::clamp(radius, 0, short_side / 2);
}

namespace {

// Coverage of the pixel at (x, y) by a circle of radius r centred at (cx, cy), pixel centres at +0.5.
uint8_t circle_cov(float cx, float cy, float r, int32_t x, int32_t y) {
    const float dx = static_cast<float>(x) + 0.5f - cx;
    const float dy = static_cast<float>(y) + 0.5f - cy;
    // Coverage ramps over one pixel centred on the edge. For r = 4 centred at (4, 4), pixel (1, 1)
    // is 3.54 away, so c is 0.96 and the result 246.
    const float c = r - std::sqrt(dx * dx + dy * dy) + 0.5f;
    if (c <= 0.0f) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// Radii whose corners are kept, and coordinates within which pixel centres' offsets from a corner's centre
// are exact in float: there every corner is the same table, mirrored.
constexpr int32_t kMaxTableRadius = 64;
constexpr int32_t kExactCoord = 1 << 20;

// The coverage of the top-left corner of radius r: r rows of r pixels, from the box's edge inwards.
const uint8_t* corner_table(int32_t r) {
    static std::vector<uint8_t> tables[kMaxTableRadius + 1];
    std::vector<uint8_t>& t = tables[r];
    // Built on first use. r must be from 1 to kMaxTableRadius; round_rect_row returns early for 0
    // and checks the upper limit.
    if (t.empty()) {
        t.resize(static_cast<size_t>(r) * static_cast<size_t>(r));
        const auto rf = static_cast<float>(r);
        for (int32_t j = 0; j < r; ++j)
            for (int32_t i = 0; i < r; ++i) t[static_cast<size_t>(j * r + i)] = circle_cov(rf, rf, rf, i, j);
    }
    return t.data();
}

bool exact(const lv_area_t& a) {
    const auto near = [](int32_t v) { return v > -kExactCoord && v < kExactCoord; };
    return near(a.x1) && near(a.x2) && near(a.y1) && near(a.y2);
}

}  // namespace

void round_rect_row(const lv_area_t& a, int32_t radius, int32_t y, int32_t x0, int32_t len, uint8_t* out) {
    if (y < a.y1 || y > a.y2) {
        std::memset(out, 0, static_cast<size_t>(len));
        return;
    }
    const int32_t r = clamp_radius(a, radius);
    const int32_t in1 = std::max(x0, a.x1);
    const int32_t in2 = std::min(x0 + len - 1, a.x2);
    std::memset(out, 0, static_cast<size_t>(len));
    if (in1 > in2) return;
    std::memset(out + (in1 - x0), 255, static_cast<size_t>(in2 - in1 + 1));
    if (r == 0) return;
    float cy;
    int32_t band_row;  // rows from the nearer horizontal edge
    if (y < a.y1 + r) {
        cy = static_cast<float>(a.y1 + r);
        band_row = y - a.y1;
    } else if (y > a.y2 - r) {
        // y2 is inclusive, so the bottom edge lies at y2 + 1. For rows 0 to 9 and r = 4 the centre
        // is at 6, and row 8 has band_row 1.
        cy = static_cast<float>(a.y2 + 1 - r);
        band_row = a.y2 - y;
    } else {
        return;
    }
    // The clamped radius keeps the two corner spans from overlapping; either loop is empty when
    // the requested pixels miss its corner.
    const int32_t left_end = std::min(in2, a.x1 + r - 1);
    const int32_t right_start = std::max(in1, a.x2 - r + 1);
    if (r <= kMaxTableRadius && exact(a)) {
        const uint8_t* corner = corner_table(r) + static_cast<size_t>(band_row * r);
        for (int32_t x = in1; x <= left_end; ++x) out[x - x0] = corner[x - a.x1];
        // Mirrors the left corner by counting from the right edge.
        for (int32_t x = right_start; x <= in2; ++x) out[x - x0] = corner[a.x2 - x];
        return;
    }
    const auto rf = static_cast<float>(r);
    const float cx_left = static_cast<float>(a.x1 + r);
    const float cx_right = static_cast<float>(a.x2 + 1 - r);
    for (int32_t x = in1; x <= left_end; ++x) out[x - x0] = circle_cov(cx_left, cy, rf, x, y);
    for (int32_t x = right_start; x <= in2; ++x) out[x - x0] = circle_cov(cx_right, cy, rf, x, y);
}

ScopedRoundClip::ScopedRoundClip(lv_layer_t* layer, const lv_area_t& area, int32_t radius) : layer_(layer) {
    if (!layer->_clip_masks) {
        // Only the outermost clip creates the list; nested ones push onto it.
        owned_ = std::make_unique<RoundClips>();
        layer->_clip_masks = owned_.get();
    }
    clips_ = static_cast<RoundClips*>(layer->_clip_masks);
    clips_->push_back({area, radius});
}

ScopedRoundClip::~ScopedRoundClip() {
    // Removes the last entry, so clips must end in the reverse order of their creation.
    clips_->pop_back();
    // The list is freed right after this body, so the layer must let go of it first.
    if (owned_) layer_->_clip_masks = nullptr;
}

bool apply_clips(const lv_layer_t* layer, int32_t y, int32_t x0, int32_t len, uint8_t* out) {
    const auto* clips = static_cast<const RoundClips*>(layer->_clip_masks);
    if (!clips || clips->empty()) return true;
    uint8_t row[1024];
    bool any = false;
    for (const RoundClip& clip : *clips) {
        // Reset for each clip: only what survives the latest multiplication counts.
        any = false;
        // Works in pieces that fit the stack buffer: 2500 pixels go as 1024, 1024 and 452.
        for (int32_t done = 0; done < len; done += static_cast<int32_t>(sizeof row)) {
            const int32_t n = std::min<int32_t>(len - done, sizeof row);
            round_rect_row(clip.area, clip.radius, y, x0 + done, n, row);
            for (int32_t i = 0; i < n; ++i) {
                out[done + i] = mul8(out[done + i], row[i]);
                any = any || out[done + i] != 0;
            }
        }
        if (!any) return false;
    }
    return any;
}

}  // namespace lv::draw_sw
