/*
 * Packs percentages into tagged 32-bit coordinates, turns them back into pixels, and does the
 * arithmetic on rectangles. Plain pixel values and percentages share one integer type, so
 * lv_pct_to_px first asks lv::is_pct and returns anything else untouched. Areas store inclusive
 * corners: x2 and y2 are the last pixels inside, hence the + 1 and - 1 in the size functions and
 * the <= and >= in the tests. The rounded-corner checks build on the plain width and height.
 */
#include <algorithm>
#include <iterator>

#include "layouts/lv_layout.h"

namespace {

constexpr int32_t kSpecialMask = 0x60000000;
constexpr int32_t kSpecial = 0x20000000;
constexpr int32_t kPayloadMask = 0x1FFFFFFF;
constexpr int32_t kPctMax = 0x0FFFFFFF;

}  // namespace

namespace lv {

bool is_pct(int32_t v) {
    // The largest payload lv_pct produces is twice kPctMax, 0x1FFFFFFE, so the all-ones payload is
    // left out and is not a percentage.
    return (v & kSpecialMask) == kSpecial && (v & kPayloadMask) <= 0x1FFFFFFE;
}

int32_t pct_value(int32_t v) {
    const int32_t payload = v & kPayloadMask;
    // Payloads above kPctMax carry negatives: lv_pct(-50) stores kPctMax + 50, and kPctMax minus
    // that gives -50 again.
    return payload > kPctMax ? kPctMax - payload : payload;
}

}  // namespace lv

extern "C" {

int32_t lv_pct(int32_t x) {
    const int32_t payload = x >= 0 ? std::min(x, kPctMax) : kPctMax + std::min(-x, kPctMax);
    return kSpecial | payload;
}

int32_t lv_pct_to_px(int32_t v, int32_t base) {
    if (!lv::is_pct(v)) return v;
    // In 32 bits, wrapping as the library's own arithmetic does for percentages near the limit.
    const auto product =
        static_cast<int32_t>(static_cast<uint32_t>(lv::pct_value(v)) * static_cast<uint32_t>(base));
    // Division truncates toward zero: 50% of 201 is 10050 / 100 = 100, and -50% gives -100.
    return product / 100;
}

int32_t lv_area_get_width(const lv_area_t* area) {
    return area->x2 - area->x1 + 1;
}

int32_t lv_area_get_height(const lv_area_t* area) {
    return area->y2 - area->y1 + 1;
}

void lv_area_set(lv_area_t* area, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    *area = {x1, y1, x2, y2};
}

void lv_area_copy(lv_area_t* dest, const lv_area_t* src) {
    *dest = *src;
}

void lv_area_set_width(lv_area_t* area, int32_t w) {
    // A width of 0 puts x2 one before x1, which lv_area_get_width reads back as 0.
    area->x2 = area->x1 + w - 1;
}

void lv_area_set_height(lv_area_t* area, int32_t h) {
    area->y2 = area->y1 + h - 1;
}

uint32_t lv_area_get_size(const lv_area_t* area) {
    return static_cast<uint32_t>(lv_area_get_width(area)) * static_cast<uint32_t>(lv_area_get_height(area));
}

void lv_area_increase(lv_area_t* area, int32_t w_extra, int32_t h_extra) {
    // Each side moves by the extra, so the width grows by twice w_extra; negative extras shrink
    // the area.
    area->x1 -= w_extra;
    area->x2 += w_extra;
    area->y1 -= h_extra;
    area->y2 += h_extra;
}

void lv_area_move(lv_area_t* area, int32_t x_ofs, int32_t y_ofs) {
    area->x1 += x_ofs;
    area->x2 += x_ofs;
    area->y1 += y_ofs;
    area->y2 += y_ofs;
}

bool lv_area_intersect(lv_area_t* res, const lv_area_t* a1, const lv_area_t* a2) {
    *res = {std::max(a1->x1, a2->x1), std::max(a1->y1, a2->y1), std::min(a1->x2, a2->x2),
            std::min(a1->y2, a2->y2)};
    // res is written even when the areas do not overlap; its corners are then inverted, so use it
    // only when this returns true.
    return res->x1 <= res->x2 && res->y1 <= res->y2;
}

void lv_area_join(lv_area_t* res, const lv_area_t* a1, const lv_area_t* a2) {
    *res = {std::min(a1->x1, a2->x1), std::min(a1->y1, a2->y1), std::max(a1->x2, a2->x2),
            std::max(a1->y2, a2->y2)};
}

bool lv_area_is_on(const lv_area_t* a1, const lv_area_t* a2) {
    return a1->x1 <= a2->x2 && a1->x2 >= a2->x1 && a1->y1 <= a2->y2 && a1->y2 >= a2->y1;
}

bool lv_area_is_point_on(const lv_area_t* a, const lv_point_t* p, int32_t radius) {
    if (p->x < a->x1 || p->x > a->x2 || p->y < a->y1 || p->y > a->y2) return false;
    // Limiting the radius to half the shorter side keeps opposite corner circles from crossing; an
    // oversized radius gives fully rounded ends.
    const int32_t r = std::min({radius, lv_area_get_width(a) / 2, lv_area_get_height(a) / 2});
    if (r <= 0) return true;
    // Inside unless in a corner square and farther from its circle's centre than the radius.
    const int32_t cx = p->x < a->x1 + r ? a->x1 + r : (p->x > a->x2 - r ? a->x2 - r : p->x);
    const int32_t cy = p->y < a->y1 + r ? a->y1 + r : (p->y > a->y2 - r ? a->y2 - r : p->y);
    const int64_t dx = p->x - cx;
    const int64_t dy = p->y - cy;
    // With an area of 0..9 both ways and radius 3, point (0,0) is measured from (3,3): 18 > 9,
    // outside. Point (1,1) gives 8, inside. The squares are summed in 64 bits to avoid overflow.
    return dx * dx + dy * dy <= int64_t{r} * r;
}

bool lv_area_is_in(const lv_area_t* ain, const lv_area_t* aholder, int32_t radius) {
    if (ain->x1 < aholder->x1 || ain->y1 < aholder->y1 || ain->x2 > aholder->x2 || ain->y2 > aholder->y2)
        return false;
    if (radius == 0) return true;
    const lv_point_t corners[] = {
        {ain->x1, ain->y1}, {ain->x2, ain->y1}, {ain->x1, ain->y2}, {ain->x2, ain->y2}};
    // A rounded rectangle is convex, so if the four corners of ain lie in it, the whole of ain
    // does.
    return std::all_of(std::begin(corners), std::end(corners),
                       [&](const lv_point_t& p) { return lv_area_is_point_on(aholder, &p, radius); });
}

}  // extern "C"
