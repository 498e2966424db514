/*
 * Passes selected input events from registered LVGL objects on to their parents, as a policy
 * decides. add attaches one callback per object, and that callback finds its bubbler again through
 * the user data and calls handle_event. The objects_ set mirrors the attached callbacks, so it
 * must change together with them.
 */
#include "lvgl_main/event_bubble/event_bubbler.h"

namespace {

// The callback's user data is the interface, whatever the bubbler's class.
void* user_data_of(LvEventBubbler* bubbler) {
    return static_cast<ILvEventBubbler*>(bubbler);
}

}  // namespace

LvEventBubbler::~LvEventBubbler() {
    clear();
}

bool LvEventBubbler::set_policy(std::shared_ptr<IEventBubblePolicy> policy) {
    if (!policy) return false;
    policy_ = std::move(policy);
    return true;
}

void LvEventBubbler::add(lv_obj_t* obj) {
    // A second add of the same object does nothing, so its events are not forwarded twice.
    if (!objects_.insert(obj).second) return;
    lv_obj_add_event_cb(obj, bubble_event_cb, LV_EVENT_ALL, user_data_of(this));
}

void LvEventBubbler::remove(lv_obj_t* obj) {
    if (objects_.erase(obj) == 0) return;
    lv_obj_remove_event_cb_with_user_data(obj, bubble_event_cb, user_data_of(this));
}

void LvEventBubbler::clear() {
    for (lv_obj_t* obj : objects_)
        lv_obj_remove_event_cb_with_user_data(obj, bubble_event_cb, user_data_of(this));
    objects_.clear();
}

void LvEventBubbler::handle_event(lv_event_t* e) {
    auto* target = static_cast<lv_obj_t*>(lv_event_get_target(e));
    if (!objects_.contains(target)) return;
    const lv_event_code_t code = lv_event_get_code(e);
    // LVGL drops the callbacks with the object, so only the set entry goes; keeping it would leave
    // clear with a dangling pointer.
    if (code == LV_EVENT_DELETE) {
        objects_.erase(target);
        return;
    }
    lv_obj_t* parent = lv_obj_get_parent(target);
    // Codes above LV_EVENT_RELEASED, such as scroll, focus and drawing events, are not forwarded.
    // Without a policy nothing is.
    if (parent == nullptr || !policy_ || code > LV_EVENT_RELEASED) return;
    if (policy_->should_bubble(code)) lv_obj_send_event(parent, code, nullptr);
}

void bubble_event_cb(lv_event_t* e) {
    if (auto* bubbler = static_cast<ILvEventBubbler*>(lv_event_get_user_data(e))) bubbler->handle_event(e);
}
