#pragma once

// What a canvas keeps, shared with the QR code built on it.
#include "widgets/image/lv_image_private.h"

namespace lv {

struct CanvasState : ImageState {
    lv_draw_buf_t* draw_buf = nullptr;
};

}  // namespace lv
