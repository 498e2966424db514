#include <algorithm>

#include "layouts/lv_layout.h"

namespace {

constexpr int32_t kSpecialMask = 0x60000000;
constexpr int32_t kSpecial = 0x20000000;
constexpr int32_t kPayloadMask = 0x1FFFFFFF;
constexpr int32_t kPctMax = 0x0FFFFFFF;

}  // namespace

namespace lv {

bool is_pct(int32_t v) {
    return (v & kSpecialMask) == kSpecial && (v & kPayloadMask) <= 0x1FFFFFFE;
}

int32_t pct_value(int32_t v) {
    const int32_t payload = v & kPayloadMask;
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
    return static_cast<int32_t>(int64_t{base} * lv::pct_value(v) / 100);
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

}  // extern "C"
