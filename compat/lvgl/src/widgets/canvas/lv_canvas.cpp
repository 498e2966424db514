#include <memory>

#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "widgets/canvas/lv_canvas_private.h"

namespace {

lv::CanvasState& canvas_state(lv_obj_t* obj) {
    return static_cast<lv::CanvasState&>(*obj->widget);
}

void canvas_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->widget = std::make_unique<lv::CanvasState>();
}

}  // namespace

extern "C" const lv_obj_class_t lv_canvas_class = {
    &lv_image_class,
    canvas_constructor,
    nullptr,
    nullptr,
    "lv_canvas",
    0,
    0,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    1,
};

extern "C" {

lv_obj_t* lv_canvas_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_canvas_class, parent);
}

void lv_canvas_set_draw_buf(lv_obj_t* obj, lv_draw_buf_t* draw_buf) {
    canvas_state(obj).draw_buf = draw_buf;
    // A draw buffer starts like an image descriptor: header, data size, data.
    lv_image_set_src(obj, draw_buf);
}

lv_draw_buf_t* lv_canvas_get_draw_buf(lv_obj_t* obj) {
    return canvas_state(obj).draw_buf;
}

void lv_canvas_set_palette(lv_obj_t* obj, uint8_t index, lv_color32_t color) {
    lv_draw_buf_t* buf = canvas_state(obj).draw_buf;
    if (!buf || buf->header.cf != LV_COLOR_FORMAT_I1 || index > 1) return;
    // The palette comes before the rows: a buffer without room for it has none.
    if (buf->data_size < 2 * sizeof(lv_color32_t) + size_t{buf->header.stride} * buf->header.h) return;
    auto* palette = reinterpret_cast<lv_color32_t*>(buf->data);
    palette[index] = color;
    lv_obj_invalidate(obj);
}

}  // extern "C"
