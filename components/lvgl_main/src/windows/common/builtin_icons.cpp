#include "lvgl_main/windows/common/builtin_icons.h"

#include <cstdint>
#include <cstdlib>

#include "lvgl_main/windows/common/drawn_icon.h"

namespace {

// An arrow of width w and height h: a head of h/2 rows over a three-pixel shaft, pointing up or down.
bool arrow(int32_t w, int32_t h, int32_t x, int32_t y, bool up) {
    const int32_t row = up ? y : h - 1 - y;
    const int32_t head = h / 2;
    const int32_t centre = w / 2;
    if (row < head) return std::abs(x - centre) <= row * centre / head;
    return std::abs(x - centre) <= 1;
}

}  // namespace

const lv_image_dsc_t* upload_icon() {
    static const DrawnIcon icon(18, 12, [](int32_t x, int32_t y) { return arrow(18, 12, x, y, true); });
    return icon.dsc();
}

const lv_image_dsc_t* download_icon() {
    static const DrawnIcon icon(18, 13, [](int32_t x, int32_t y) { return arrow(18, 13, x, y, false); });
    return icon.dsc();
}

const lv_image_dsc_t* play_icon() {
    static const DrawnIcon icon(17, 17, [](int32_t x, int32_t y) { return x <= 2 * (8 - std::abs(y - 8)); });
    return icon.dsc();
}
