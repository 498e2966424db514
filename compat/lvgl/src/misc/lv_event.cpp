/*
 * Stores event callbacks on objects and dispatches events to them. lv_obj_send_event puts a frame
 * on a global stack, runs send_to for the object, then repeats it for parents while the event may
 * bubble. Each send_to works on a copied list of shared descriptors, so removal during a dispatch
 * is signalled through the descriptor's removed flag. Deletion is signalled through the stack:
 * lv::event_mark_deleted flags the affected frames, and the dispatch checks that flag after
 * callbacks before touching the object again. Targets that are not objects use the same two
 * callback passes, without class handler or bubbling.
 */
#include <algorithm>

#include "core/lv_global.h"
#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"

namespace {

bool matches(const lv_event_dsc_t& dsc, lv_event_code_t code, bool preprocess) {
    // A running snapshot still holds descriptors already erased from the object's list; this keeps
    // them from being called.
    if (dsc.removed) return false;
    if (((dsc.filter & LV_EVENT_PREPROCESS) != 0) != preprocess) return false;
    // The pre-process bit is stripped before comparing, so a filter of LV_EVENT_ALL combined with
    // that bit still matches every code in the first pass.
    const uint32_t filter = dsc.filter & ~static_cast<uint32_t>(LV_EVENT_PREPROCESS);
    return filter == LV_EVENT_ALL || filter == static_cast<uint32_t>(code);
}

// Runs the callbacks of one pass; false when the dispatch must end here.
bool run_callbacks(lv_event_t* e, const std::vector<std::shared_ptr<lv_event_dsc_t>>& list, bool preprocess) {
    for (const auto& dsc : list) {
        if (!matches(*dsc, e->code, preprocess)) continue;
        // One event struct serves all callbacks, so the user data is swapped in before each call.
        e->user_data = dsc->user_data;
        dsc->cb(e);
        // Checked after each callback, since it may have deleted the target or asked to stop;
        // later callbacks in the list are then not run.
        if (e->deleted || e->stop_processing) return false;
    }
    return true;
}

// Finds the nearest class, starting with c itself, that has an event handler; null when the chain
// has none.
const lv_obj_class_t* class_with_handler(const lv_obj_class_t* c) {
    while (c && !c->event_cb) c = c->base_class;
    return c;
}

// Pre-process callbacks, the class handler, then the normal callbacks of the current target.
lv_result_t send_to(lv_event_t* e) {
    auto* obj = static_cast<lv_obj_t*>(e->current_target);
    // A snapshot, so callbacks may add or remove callbacks of this object while it runs.
    const auto list = obj->events;
    // A stop requested by a callback still counts as OK; LV_RESULT_INVALID is kept for deletion.
    if (!run_callbacks(e, list, true)) return e->deleted ? LV_RESULT_INVALID : LV_RESULT_OK;
    // Reading obj here is valid only because the pass above returned true, meaning that the object
    // was not marked deleted.
    if (const lv_obj_class_t* c = class_with_handler(obj->class_p)) {
        // Clears what the last pre-process callback left, so the class handler does not see
        // another callback's data.
        e->user_data = nullptr;
        c->event_cb(c, e);
        if (e->deleted) return LV_RESULT_INVALID;
        if (e->stop_processing) return LV_RESULT_OK;
    }
    run_callbacks(e, list, false);
    return e->deleted ? LV_RESULT_INVALID : LV_RESULT_OK;
}

// These codes climb the parents even where LV_OBJ_FLAG_EVENT_BUBBLE is not set.
bool always_bubbles(lv_event_code_t code) {
    return code == LV_EVENT_CHILD_CREATED || code == LV_EVENT_CHILD_DELETED;
}

bool never_bubbles(lv_event_code_t code) {
    switch (code) {
        case LV_EVENT_DELETE:
        case LV_EVENT_CHILD_CHANGED:
        case LV_EVENT_SIZE_CHANGED:
        case LV_EVENT_STYLE_CHANGED:
        case LV_EVENT_LAYOUT_CHANGED:
        case LV_EVENT_GET_SELF_SIZE:
        case LV_EVENT_HIT_TEST:
        case LV_EVENT_COVER_CHECK:
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            return true;
        default:
            // Covers the draw events as one range, so it depends on their codes being contiguous
            // in the enum.
            return code >= LV_EVENT_DRAW_MAIN_BEGIN && code <= LV_EVENT_DRAW_TASK_ADDED;
    }
}

// The library walks the callbacks of the object being dispatched as a plain array, so removing one of them
// there skips callbacks or reads freed memory; here it is safe, but reported.
void check_not_dispatching(const lv_obj_t* obj) {
    for (const lv_event_t* e = lv::global().event_stack; e; e = e->prev) {
        // Frames already marked deleted are passed over, as their target pointer no longer stands
        // for a live object.
        if (e->current_target == obj && !e->deleted) {
            lv::error("event callback removed from an object while its events are dispatched");
            return;
        }
    }
}

// An event on the dispatch stack for as long as it lives, so a deletion during its callbacks marks it.
struct EventFrame {
    lv_event_t e;

    EventFrame(void* target, lv_event_code_t code, void* param) {
        e.current_target = target;
        e.original_target = target;
        e.code = code;
        e.param = param;
        // Nested sends form a linked list from the innermost dispatch outwards, with each event
        // living in its own stack frame.
        e.prev = lv::global().event_stack;
        lv::global().event_stack = &e;
    }
    // Restoring prev is right only if frames end in reverse order of creation, which scoped locals
    // ensure.
    ~EventFrame() { lv::global().event_stack = e.prev; }
    // Copying is disabled because the global stack holds the address of e.
    EventFrame(const EventFrame&) = delete;
    EventFrame& operator=(const EventFrame&) = delete;
};

// Compares descriptor addresses without reading through dsc, so a stale or null pointer simply
// yields end().
std::vector<std::shared_ptr<lv_event_dsc_t>>::iterator find_dsc(lv_obj_t* obj, const lv_event_dsc_t* dsc) {
    return std::find_if(obj->events.begin(), obj->events.end(),
                        [&](const auto& d) { return d.get() == dsc; });
}

}  // namespace

namespace lv {

void event_mark_deleted(const lv_obj_t* obj) {
    for (lv_event_t* e = global().event_stack; e; e = e->prev) {
        // The original target counts too: while an event bubbles, a parent's callback may delete
        // the object that it started from. The walk goes through all frames, since nested
        // dispatches can share a target.
        if (e->current_target == obj || e->original_target == obj) e->deleted = true;
    }
}

lv_event_dsc_t* add_event_dsc(std::vector<std::shared_ptr<lv_event_dsc_t>>& callbacks, lv_event_cb_t cb,
                              lv_event_code_t filter, void* user_data) {
    // Shared ownership keeps a descriptor alive in a dispatch snapshot after the object's list has
    // dropped it.
    auto dsc = std::make_shared<lv_event_dsc_t>();
    dsc->cb = cb;
    dsc->user_data = user_data;
    dsc->filter = static_cast<uint32_t>(filter);
    callbacks.push_back(dsc);
    // The caller gets a plain pointer without ownership; it is valid only while a list or snapshot
    // still holds the descriptor.
    return dsc.get();
}

lv_result_t send_to_callbacks(void* target, std::vector<std::shared_ptr<lv_event_dsc_t>> callbacks,
                              lv_event_code_t code, void* param) {
    EventFrame frame(target, code, param);
    // The list came in by value, so it is already a snapshot and callbacks may change the
    // original. The second pass is skipped if the first was stopped or the target deleted.
    if (run_callbacks(&frame.e, callbacks, true)) run_callbacks(&frame.e, callbacks, false);
    return frame.e.deleted ? LV_RESULT_INVALID : LV_RESULT_OK;
}

}  // namespace lv

extern "C" {

lv_event_dsc_t* lv_obj_add_event_cb(lv_obj_t* obj, lv_event_cb_t event_cb, lv_event_code_t filter,
                                    void* user_data) {
    if (!obj || !event_cb) return nullptr;
    return lv::add_event_dsc(obj->events, event_cb, filter, user_data);
}

bool lv_obj_remove_event_cb(lv_obj_t* obj, lv_event_cb_t event_cb) {
    if (!obj) return false;
    // Takes only the first entry with this callback, whatever its user data; further registrations
    // stay.
    auto it = std::find_if(obj->events.begin(), obj->events.end(),
                           [&](const auto& d) { return d->cb == event_cb; });
    if (it == obj->events.end()) return false;
    check_not_dispatching(obj);
    (*it)->removed = true;
    // The flag is set before the erase because erasing invalidates the iterator, and a running
    // snapshot learns of the removal only from the flag.
    obj->events.erase(it);
    return true;
}

uint32_t lv_obj_remove_event_cb_with_user_data(lv_obj_t* obj, lv_event_cb_t event_cb, void* user_data) {
    if (!obj) return 0;
    uint32_t count = 0;
    // Removes all entries matching both callback and user data, flagging each one for dispatches
    // in progress.
    std::erase_if(obj->events, [&](const auto& d) {
        if (d->cb != event_cb || d->user_data != user_data) return false;
        d->removed = true;
        ++count;
        return true;
    });
    // Done afterwards because only now is it known whether anything was removed.
    if (count > 0) check_not_dispatching(obj);
    return count;
}

bool lv_obj_remove_event_dsc(lv_obj_t* obj, lv_event_dsc_t* dsc) {
    if (!obj) return false;
    auto it = find_dsc(obj, dsc);
    if (it == obj->events.end()) return false;
    check_not_dispatching(obj);
    (*it)->removed = true;
    obj->events.erase(it);
    return true;
}

bool lv_obj_remove_event(lv_obj_t* obj, uint32_t index) {
    if (!obj || index >= obj->events.size()) return false;
    // Resolves the index to a descriptor and hands over, so flagging and reporting stay in one
    // place.
    return lv_obj_remove_event_dsc(obj, obj->events[index].get());
}

uint32_t lv_obj_get_event_count(lv_obj_t* obj) {
    return obj ? static_cast<uint32_t>(obj->events.size()) : 0;
}

lv_event_dsc_t* lv_obj_get_event_dsc(lv_obj_t* obj, uint32_t index) {
    if (!obj || index >= obj->events.size()) return nullptr;
    return obj->events[index].get();
}

lv_event_cb_t lv_event_dsc_get_cb(lv_event_dsc_t* dsc) {
    return dsc ? dsc->cb : nullptr;
}

void* lv_event_dsc_get_user_data(lv_event_dsc_t* dsc) {
    return dsc ? dsc->user_data : nullptr;
}

lv_result_t lv_obj_send_event(lv_obj_t* obj, lv_event_code_t event_code, void* param) {
    // Sending to no object counts as success, so callers see LV_RESULT_INVALID only for a
    // deletion.
    if (!obj) return LV_RESULT_OK;
    EventFrame frame(obj, event_code, param);
    lv_event_t& e = frame.e;
    lv_result_t res = send_to(&e);
    // Bubbles up through the objects that have EVENT_BUBBLE.
    while (res == LV_RESULT_OK && !e.stop_bubbling && !e.stop_processing && !never_bubbles(event_code)) {
        auto* current = static_cast<lv_obj_t*>(e.current_target);
        if (!current->parent) break;
        // The flag is read from the object just handled, not from its parent: a child decides
        // whether its events leave it.
        if (!always_bubbles(event_code) && !(current->flags & LV_OBJ_FLAG_EVENT_BUBBLE)) break;
        // Only the current target moves; original_target stays, so handlers further up can still
        // tell where the event began.
        e.current_target = current->parent;
        res = send_to(&e);
    }
    return e.deleted ? LV_RESULT_INVALID : res;
}

lv_result_t lv_obj_event_base(const lv_obj_class_t* class_p, lv_event_t* e) {
    const lv_obj_class_t* base = nullptr;
    if (class_p) {
        // Starting at the base of class_p lets a class handler pass its own class and reach the
        // next handler above. Starting at the object's class instead would call that handler
        // again.
        base = class_with_handler(class_p->base_class);
    } else {
        // Without a class, the search starts at the object's own class, so its own handler may be
        // the one called.
        base = class_with_handler(static_cast<lv_obj_t*>(e->current_target)->class_p);
    }
    if (!base) return LV_RESULT_OK;
    base->event_cb(base, e);
    return e->deleted ? LV_RESULT_INVALID : LV_RESULT_OK;
}

void* lv_event_get_target(lv_event_t* e) {
    return e->original_target;
}

void* lv_event_get_current_target(lv_event_t* e) {
    return e->current_target;
}

lv_obj_t* lv_event_get_target_obj(lv_event_t* e) {
    return static_cast<lv_obj_t*>(e->original_target);
}

lv_obj_t* lv_event_get_current_target_obj(lv_event_t* e) {
    return static_cast<lv_obj_t*>(e->current_target);
}

lv_event_code_t lv_event_get_code(lv_event_t* e) {
    // Masks the pre-process bit, so the result can be compared directly with plain event codes.
    return static_cast<lv_event_code_t>(e->code & ~LV_EVENT_PREPROCESS);
}

void* lv_event_get_param(lv_event_t* e) {
    return e->param;
}

void* lv_event_get_user_data(lv_event_t* e) {
    return e->user_data;
}

lv_indev_t* lv_event_get_indev(lv_event_t* e) {
    // The meaning of param depends on the code, so it is cast to an input device only for the
    // codes listed; others give null.
    switch (lv_event_get_code(e)) {
        case LV_EVENT_PRESSED:
        case LV_EVENT_PRESSING:
        case LV_EVENT_PRESS_LOST:
        case LV_EVENT_SHORT_CLICKED:
        case LV_EVENT_LONG_PRESSED:
        case LV_EVENT_LONG_PRESSED_REPEAT:
        case LV_EVENT_CLICKED:
        case LV_EVENT_RELEASED:
        case LV_EVENT_SCROLL_BEGIN:
        case LV_EVENT_SCROLL_END:
        case LV_EVENT_SCROLL:
        case LV_EVENT_GESTURE:
        case LV_EVENT_KEY:
        case LV_EVENT_FOCUSED:
        case LV_EVENT_DEFOCUSED:
        case LV_EVENT_LEAVE:
        case LV_EVENT_HOVER_OVER:
        case LV_EVENT_HOVER_LEAVE:
            return static_cast<lv_indev_t*>(e->param);
        default:
            return nullptr;
    }
}

uint32_t lv_event_get_key(lv_event_t* e) {
    // For key events param points to a 32-bit key; 0 is returned for other codes or when no key
    // was passed.
    if (lv_event_get_code(e) != LV_EVENT_KEY || !e->param) return 0;
    return *static_cast<const uint32_t*>(e->param);
}

lv_anim_t* lv_event_get_scroll_anim(lv_event_t* e) {
    if (lv_event_get_code(e) != LV_EVENT_SCROLL_BEGIN) return nullptr;
    return static_cast<lv_anim_t*>(e->param);
}

void lv_event_stop_processing(lv_event_t* e) {
    // Ends the rest of the current target's handling and also the bubbling, since
    // lv_obj_send_event tests this flag too.
    e->stop_processing = true;
}

void lv_event_stop_bubbling(lv_event_t* e) {
    // Remaining callbacks of the current target still run; only the step to the parent is
    // prevented.
    e->stop_bubbling = true;
}

uint32_t lv_event_register_id(void) {
    // Incremented before it is returned, so each call gives an id one above the last, and ids are
    // not handed back.
    return ++lv::global().last_event_id;
}

}  // extern "C"
