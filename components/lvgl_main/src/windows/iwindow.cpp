/*
 * Yields an exit preview's image pointer, or null for any other content.
 */
#include "lvgl_main/windows/iwindow.h"

const lv_image_dsc_t* WindowPreview::image() const {
    if (kind != exit) return nullptr;
    if (const auto* picture = std::any_cast<const lv_image_dsc_t*>(&data)) return *picture;
    return nullptr;
}
