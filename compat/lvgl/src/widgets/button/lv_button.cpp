/*
 * Defines a button as a plain object sized to its content, with no event handler of its own; the
 * constructor only adjusts scroll flags.
 */
#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"

namespace {

void button_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->flags &= ~static_cast<uint32_t>(LV_OBJ_FLAG_SCROLLABLE);
    // Focusing the button scrolls it into view.
    obj->flags |= LV_OBJ_FLAG_SCROLL_ON_FOCUS;
}

}  // namespace

extern "C" const lv_obj_class_t lv_button_class = {
    &lv_obj_class,
    button_constructor,
    nullptr,
    nullptr,
    "lv_button",
    LV_SIZE_CONTENT,
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    1,
};

extern "C" lv_obj_t* lv_button_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_button_class, parent);
}
