#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lvgl.h"

// A one-colour ARGB8888 icon of w x h, drawn once from a shape: the pixels where inside(x, y) holds are
// opaque, the others transparent. The windows keep theirs as function-local statics, so each is drawn at
// first use and lives as long as the process.
class DrawnIcon {
  public:
    using Shape = std::function<bool(int32_t x, int32_t y)>;

    DrawnIcon(int32_t w, int32_t h, const Shape& inside, uint32_t rgb = 0xFFFFFF);
    DrawnIcon(const DrawnIcon&) = delete;
    DrawnIcon& operator=(const DrawnIcon&) = delete;

    const lv_image_dsc_t* dsc() const { return &dsc_; }

  private:
    std::vector<uint32_t> pixels_;
    lv_image_dsc_t dsc_{};
};
