#include "lvgl_main/windows/common/builtin_icons.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// An icon whose opaque pixels are those for which inside(x, y) holds.
struct Icon {
    std::vector<std::uint32_t> pixels;
    lv_image_dsc_t dsc{};

    Icon(int32_t w, int32_t h, const std::function<bool(int32_t, int32_t)>& inside)
        : pixels(static_cast<std::size_t>(w * h)) {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) pixels[y * w + x] = inside(x, y) ? 0xFFFFFFFFU : 0x00FFFFFFU;
        }
        dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
        dsc.header.cf = LV_COLOR_FORMAT_ARGB8888;
        dsc.header.w = static_cast<uint32_t>(w);
        dsc.header.h = static_cast<uint32_t>(h);
        dsc.header.stride = static_cast<uint32_t>(w * 4);
        dsc.data_size = static_cast<uint32_t>(pixels.size() * 4);
        dsc.data = reinterpret_cast<const uint8_t*>(pixels.data());
    }
};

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
    static const Icon icon(18, 12, [](int32_t x, int32_t y) { return arrow(18, 12, x, y, true); });
    return &icon.dsc;
}

const lv_image_dsc_t* download_icon() {
    static const Icon icon(18, 13, [](int32_t x, int32_t y) { return arrow(18, 13, x, y, false); });
    return &icon.dsc;
}

const lv_image_dsc_t* play_icon() {
    static const Icon icon(17, 17, [](int32_t x, int32_t y) { return x <= 2 * (8 - std::abs(y - 8)); });
    return &icon.dsc;
}
