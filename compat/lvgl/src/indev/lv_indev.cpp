/*
 * Turns samples from pointers, keypads and encoders into object events. A read, started by the
 * device's timer or called directly, fetches a sample through read_cb and hands it to the
 * processing for the device's type, which compares it with the stored state to tell a press, a
 * hold and a release apart. Handlers may delete objects or the device itself in the middle of
 * this, so the code rechecks its pointers after sending. reset_query tells the rest of a read to
 * stop, and take_reset then clears it. Deleted devices and groups are kept until no read or event
 * is running.
 */
#include <algorithm>
#include <utility>

#include "core/lv_global.h"
#include "core/lv_group_private.h"
#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "display/lv_display_private.h"
#include "indev/lv_indev_private.h"

namespace {

// Bounds how long a callback that keeps setting continue_reading can hold up the caller; the
// remaining samples wait for the next read.
constexpr int kMaxReadsPerCall = 64;

void read_timer_cb(lv_timer_t* timer) {
    lv_indev_read(static_cast<lv_indev_t*>(lv_timer_get_user_data(timer)));
}

// The input events that the input device's own callbacks see before the object does.
bool reaches_indev(lv_event_code_t code) {
    switch (code) {
        case LV_EVENT_PRESSED:
        case LV_EVENT_RELEASED:
        case LV_EVENT_SHORT_CLICKED:
        case LV_EVENT_CLICKED:
        case LV_EVENT_LONG_PRESSED:
        case LV_EVENT_LONG_PRESSED_REPEAT:
            return true;
        // Events such as PRESSING, PRESS_LOST and GESTURE go to the object alone.
        default:
            return false;
    }
}

// Sends an input event; false when the processing of this read must end (the target went away).
bool send(lv_indev_t* indev, lv_obj_t* obj, lv_event_code_t code) {
    if (!obj) return false;
    if (reaches_indev(code)) {
        lv::send_to_callbacks(indev, indev->events, code, obj);
        // A device callback may have deleted obj or reset the device, so obj must not be touched
        // any more.
        if (indev->reset_query) return false;
    }
    if (lv_obj_send_event(obj, code, indev) != LV_RESULT_OK) return false;
    // The object may have survived while its handler reset the device; that ends the read as well.
    return !indev->reset_query;
}

// Used both to end a press and to start the timing of a new one. scroll_obj is left alone because
// a throw continues after the release.
void clear_press(lv_indev_t* indev) {
    indev->act_obj = nullptr;
    indev->long_pr_sent = false;
    indev->pr_timestamp = lv_tick_get();
    indev->longpr_rep_timestamp = indev->pr_timestamp;
}

// Converts a point from the panel's coordinates to the rotated display's, using the unrotated
// resolution. On an 800x480 panel turned by 90, raw (100, 50) becomes (480 - 1 - 50, 100) = (429,
// 100).
lv_point_t rotate_point(const lv_indev_t* indev, lv_point_t raw) {
    const lv_display_t* disp = indev->disp;
    if (!disp) return raw;
    const int32_t hor = disp->hor_res;
    const int32_t ver = disp->ver_res;
    switch (disp->rotation) {
        case LV_DISPLAY_ROTATION_90:
            return {ver - 1 - raw.y, raw.x};
        case LV_DISPLAY_ROTATION_180:
            return {hor - 1 - raw.x, ver - 1 - raw.y};
        case LV_DISPLAY_ROTATION_270:
            return {raw.y, hor - 1 - raw.x};
        default:
            return raw;
    }
}

lv_obj_t* search_display(lv_display_t* disp, lv_point_t* point) {
    // Searched from the topmost layer down, so a popup on an upper layer gets the press before the
    // screen beneath it.
    for (lv_obj_t* screen : {disp->sys_layer, disp->top_layer, disp->act_scr, disp->bottom_layer}) {
        if (!screen) continue;
        // The search compares coordinates, which are stale while a layout is pending.
        lv_obj_update_layout(screen);
        if (lv_obj_t* found = lv_indev_search_obj(screen, point)) return found;
    }
    return nullptr;
}

// Long press once after long_press_time, then a repeat every repeat period.
bool long_press(lv_indev_t* indev, lv_obj_t* obj) {
    if (!indev->long_pr_sent) {
        // Returning true means nothing was due and processing may go on. With a limit of 400 ms
        // the event is sent from 401 ms.
        if (lv_tick_elaps(indev->pr_timestamp) <= indev->long_press_time) return true;
        // Set before sending: a handler that calls lv_indev_reset_long_press clears it again, and
        // that must not be overwritten afterwards.
        indev->long_pr_sent = true;
        indev->longpr_rep_timestamp = lv_tick_get();
        return send(indev, obj, LV_EVENT_LONG_PRESSED);
    }
    if (lv_tick_elaps(indev->longpr_rep_timestamp) <= indev->long_press_repeat_time) return true;
    indev->longpr_rep_timestamp = lv_tick_get();
    return send(indev, obj, LV_EVENT_LONG_PRESSED_REPEAT);
}

// Moves the focus to a pressed object. Within one group the group does the work; objects without a
// group get FOCUSED and DEFOCUSED directly, with last_obj remembering who had it.
void click_focus(lv_indev_t* indev, lv_obj_t* obj) {
    if (!(obj->flags & LV_OBJ_FLAG_CLICK_FOCUSABLE)) return;
    lv_obj_t* last = indev->last_obj;
    // Stored before any event goes out, so that indev_forget_obj can clear it if a handler deletes
    // the object.
    indev->last_obj = obj;
    lv_group_t* g_new = obj->group;
    lv_group_t* g_last = last ? last->group : nullptr;
    if (g_new && g_new == g_last) {
        lv_group_focus_obj(obj);
        return;
    }
    if (!g_new && !g_last) {
        // Pressing the same object again must not repeat FOCUSED.
        if (last == obj) return;
        if (last && !send(indev, last, LV_EVENT_DEFOCUSED)) return;
        send(indev, obj, LV_EVENT_FOCUSED);
        return;
    }
    if (last && !send(indev, last, g_last ? LV_EVENT_LEAVE : LV_EVENT_DEFOCUSED)) return;
    // The previous object's handler may have deleted obj or ended the press.
    if (indev->act_obj != obj) return;
    if (g_new) {
        lv_group_focus_obj(obj);
    } else {
        send(indev, obj, LV_EVENT_FOCUSED);
    }
}

void hover(lv_indev_t* indev, lv_obj_t* obj) {
    if (indev->hovered_obj == obj) return;
    lv_obj_t* old = std::exchange(indev->hovered_obj, obj);
    if (old) send(indev, old, LV_EVENT_HOVER_LEAVE);
    // The leave handler may have deleted obj, in which case indev_forget_obj has cleared
    // hovered_obj and this comparison fails.
    if (obj && indev->hovered_obj == obj) send(indev, obj, LV_EVENT_HOVER_OVER);
}

// A new press ends a throw still running.
void end_throw(lv_indev_t* indev) {
    // Everything is cleared before SCROLL_END is sent, so its handler finds no scroll in progress.
    lv_obj_t* scrolled = std::exchange(indev->scroll_obj, nullptr);
    indev->scroll_dir = LV_DIR_NONE;
    indev->scroll_sum = {0, 0};
    indev->scroll_throw_vect = {0, 0};
    // On a new touch this vector is the jump from where the last one ended; it must not count as
    // motion.
    indev->vect = {0, 0};
    if (scrolled) lv_obj_send_event(scrolled, LV_EVENT_SCROLL_END, indev);
}

// Starts a press on obj, or on nothing when obj is null. The press data is reset first, then
// act_obj is set before the events, because indev_forget_obj and the checks below recognise a
// deleted target by it.
void new_press(lv_indev_t* indev, lv_obj_t* obj) {
    clear_press(indev);
    end_throw(indev);
    if (indev->reset_query) return;
    indev->act_obj = obj;
    indev->gesture_sum = {0, 0};
    indev->gesture_sent = false;
    indev->gesture_dir = LV_DIR_NONE;
    if (indev->disp) indev->disp->last_activity_time = lv_tick_get();
    if (!obj) return;
    hover(indev, obj);
    if (indev->act_obj != obj) return;
    // A DISABLED object hears nothing of the press, yet a click still focuses it.
    const bool disabled = lv_obj_has_state(obj, LV_STATE_DISABLED);
    if (!disabled && !send(indev, obj, LV_EVENT_PRESSED)) return;
    click_focus(indev, obj);
    if (!disabled && indev->act_obj == obj) send(indev, obj, LV_EVENT_PRESSING);
}

// A swipe: the motion summed while it is fast enough, sent once per press to the first object up from the
// pressed one that does not pass gestures to its parent. A drag that scrolls is no gesture.
void gesture(lv_indev_t* indev) {
    if (indev->scroll_obj || indev->gesture_sent) return;
    lv_obj_t* target = indev->act_obj;
    while (target && (target->flags & LV_OBJ_FLAG_GESTURE_BUBBLE)) target = target->parent;
    if (!target) return;
    // A slow sample restarts the sum. With a limit of 50 and a minimum velocity of 3, steps of 20,
    // 20 and 15 reach 55 and send the gesture, but a step of 1 in between would start over.
    if (std::abs(indev->vect.x) < indev->gesture_min_velocity &&
        std::abs(indev->vect.y) < indev->gesture_min_velocity) {
        indev->gesture_sum = {0, 0};
    }
    indev->gesture_sum.x += indev->vect.x;
    indev->gesture_sum.y += indev->vect.y;
    const lv_point_t sum = indev->gesture_sum;
    if (std::abs(sum.x) <= indev->gesture_limit && std::abs(sum.y) <= indev->gesture_limit) return;
    indev->gesture_sent = true;
    if (std::abs(sum.x) > std::abs(sum.y)) {
        indev->gesture_dir = sum.x > 0 ? LV_DIR_RIGHT : LV_DIR_LEFT;
    } else {
        // A perfect diagonal is taken as vertical.
        indev->gesture_dir = sum.y > 0 ? LV_DIR_BOTTOM : LV_DIR_TOP;
    }
    send(indev, target, LV_EVENT_GESTURE);
}

// Handles a read with the pointer down; fresh marks the first one of a press.
void pointer_pressed(lv_indev_t* indev, bool fresh) {
    if (indev->wait_release) return;
    lv_obj_t* obj = indev->act_obj;
    // The target is looked up again while the pointer moves, unless the object locks the press or
    // a scroll is under way. Sliding onto another object ends the old press with PRESS_LOST and
    // starts a new one there.
    if (fresh || !obj || (!indev->scroll_obj && !(obj->flags & LV_OBJ_FLAG_PRESS_LOCK))) {
        lv_obj_t* found = indev->disp ? search_display(indev->disp, &indev->act_point) : nullptr;
        if (fresh || found != obj) {
            if (!fresh && obj && !lv_obj_has_state(obj, LV_STATE_DISABLED)) {
                if (!send(indev, obj, LV_EVENT_PRESS_LOST)) return;
            }
            new_press(indev, found);
            return;
        }
    }
    if (!obj || lv_obj_has_state(obj, LV_STATE_DISABLED)) return;
    if (indev->disp) indev->disp->last_activity_time = lv_tick_get();
    // Averaging with the previous value smooths the throw speed: steady steps of 8 give 4, 6, 7.
    indev->scroll_throw_vect.x = (indev->scroll_throw_vect.x + indev->vect.x) / 2;
    indev->scroll_throw_vect.y = (indev->scroll_throw_vect.y + indev->vect.y) / 2;
    if (!send(indev, obj, LV_EVENT_PRESSING)) return;
    lv::indev_scroll_handler(indev);
    // Repeated after each stage, since handlers there may have deleted the object or moved the
    // press on.
    if (indev->reset_query || indev->act_obj != obj) return;
    gesture(indev);
    if (indev->reset_query || indev->act_obj != obj) return;
    if (!indev->scroll_obj) long_press(indev, obj);
}

// The press ends only after the events of the release, so handlers still see the pressed object.
void pointer_released(lv_indev_t* indev, bool was_pressed) {
    lv_obj_t* obj = indev->act_obj;
    // After lv_indev_wait_release the release yields PRESS_LOST instead of a click.
    if (indev->wait_release) {
        indev->wait_release = false;
        if (obj) send(indev, obj, LV_EVENT_PRESS_LOST);
        clear_press(indev);
        return;
    }
    if (was_pressed && obj) {
        // Both facts are taken before the events, whose handlers can change these fields.
        const bool was_long = indev->long_pr_sent;
        const bool scrolled = indev->scroll_obj != nullptr;
        bool throws = false;
        // Also after a long press and when released outside the pressed object.
        if (!lv_obj_has_state(obj, LV_STATE_DISABLED) && send(indev, obj, LV_EVENT_RELEASED)) {
            if (!scrolled) {
                // A long press still ends in CLICKED but skips SHORT_CLICKED.
                if (was_long || send(indev, obj, LV_EVENT_SHORT_CLICKED)) send(indev, obj, LV_EVENT_CLICKED);
            } else {
                // A drag that scrolled is no click. The throw starts only if the scrolled object
                // survives this event.
                throws = send(indev, indev->scroll_obj, LV_EVENT_SCROLL_THROW_BEGIN);
            }
        }
        clear_press(indev);
        if (throws) lv::indev_scroll_throw_handler(indev);
        return;
    }
    // Later reads with the pointer up advance the throw for as long as scroll_obj is set.
    if (indev->scroll_obj) lv::indev_scroll_throw_handler(indev);
}

void process_pointer(lv_indev_t* indev, const lv_indev_data_t& data) {
    const lv_indev_state_t last = indev->state;
    // The raw point is kept because lv_indev_read offers it as the default for the next sample.
    indev->last_raw_point = data.point;
    indev->act_point = rotate_point(indev, data.point);
    if (data.state == LV_INDEV_STATE_PRESSED) {
        // Left unchanged on release, so the throw still has the motion of the last pressed read.
        indev->vect = {indev->act_point.x - indev->last_point.x, indev->act_point.y - indev->last_point.y};
    }
    // Handlers of this read see the state just read.
    indev->state = data.state;
    if (data.state == LV_INDEV_STATE_PRESSED) {
        pointer_pressed(indev, last == LV_INDEV_STATE_RELEASED);
    } else {
        pointer_released(indev, last == LV_INDEV_STATE_PRESSED);
    }
    indev->last_point = indev->act_point;
}

lv_obj_t* focused_of(const lv_indev_t* indev) {
    return indev->group ? lv_group_get_focused(indev->group) : nullptr;
}

// Delivers a new key press. NEXT and PREV move the focus, ENTER also presses the object, and other
// keys go to the focused object as data.
void keypad_press(lv_indev_t* indev, lv_obj_t* obj, uint32_t key) {
    clear_press(indev);
    indev->last_key = key;
    if (indev->disp) indev->disp->last_activity_time = lv_tick_get();
    lv_group_t* group = indev->group;
    switch (key) {
        case LV_KEY_NEXT:
            lv_group_set_editing(group, false);
            lv_group_focus_next(group);
            return;
        case LV_KEY_PREV:
            lv_group_set_editing(group, false);
            lv_group_focus_prev(group);
            return;
        case LV_KEY_ESC:
            if (lv_group_send_data(group, key) != LV_RESULT_OK || indev->reset_query) return;
            send(indev, obj, LV_EVENT_CANCEL);
            return;
        case LV_KEY_ENTER:
            // The key's handler may delete obj, so nothing more is sent to it unless the key was
            // delivered without a reset.
            if (lv_group_send_data(group, key) != LV_RESULT_OK || indev->reset_query) return;
            indev->act_obj = obj;
            send(indev, obj, LV_EVENT_PRESSED);
            return;
        default:
            lv_group_send_data(group, key);
            return;
    }
}

void keypad_release(lv_indev_t* indev, lv_obj_t* obj) {
    const bool was_long = indev->long_pr_sent;
    // Only ENTER clicks. Each event depends on the one before having left the object alive, while
    // clear_press below runs in either case.
    if (indev->last_key == LV_KEY_ENTER && send(indev, obj, LV_EVENT_RELEASED) &&
        (was_long || send(indev, obj, LV_EVENT_SHORT_CLICKED))) {
        send(indev, obj, LV_EVENT_CLICKED);
    }
    clear_press(indev);
}

void process_keypad(lv_indev_t* indev, const lv_indev_data_t& data) {
    lv_obj_t* obj = focused_of(indev);
    // Without a focused object the state is kept, so the press or release is delivered once one exists.
    if (!obj) {
        indev->last_key = data.key;
        return;
    }
    const lv_indev_state_t last = indev->state;
    indev->state = data.state;
    // The state is already stored, so a key held on a disabled object is not taken for a new press
    // later.
    if (lv_obj_has_state(obj, LV_STATE_DISABLED)) return;
    if (data.state == LV_INDEV_STATE_PRESSED && last == LV_INDEV_STATE_RELEASED) {
        keypad_press(indev, obj, data.key);
    } else if (data.state == LV_INDEV_STATE_PRESSED) {
        // Other keys act once on the press and do not repeat here.
        if (indev->last_key != LV_KEY_ENTER) return;
        if (indev->disp) indev->disp->last_activity_time = lv_tick_get();
        if (!send(indev, obj, LV_EVENT_PRESSING)) return;
        long_press(indev, obj);
    } else if (last == LV_INDEV_STATE_PRESSED) {
        keypad_release(indev, obj);
    }
}

// Scrollable objects count as editable for an encoder, since turning it has to scroll them.
bool edits_on_press(const lv_obj_t* obj) {
    return lv::class_is_editable(obj->class_p) || (obj->flags & LV_OBJ_FLAG_SCROLLABLE);
}

void encoder_steps(lv_indev_t* indev, int32_t diff) {
    lv_group_t* group = indev->group;
    if (indev->disp) indev->disp->last_activity_time = lv_tick_get();
    // Each step acts separately: a difference of -3 sends LEFT three times while editing, and
    // otherwise moves the focus back three times.
    for (int32_t i = 0; i < std::abs(diff) && !indev->reset_query; ++i) {
        if (lv_group_get_editing(group)) {
            if (lv_group_send_data(group, diff > 0 ? LV_KEY_RIGHT : LV_KEY_LEFT) != LV_RESULT_OK) return;
        } else if (diff > 0) {
            lv_group_focus_next(group);
        } else {
            lv_group_focus_prev(group);
        }
    }
}

// On an object that edits, the first long press switches between navigating and editing (when there is
// somewhere to navigate to) instead of LONG_PRESSED; the repeats follow either way.
void encoder_held(lv_indev_t* indev, lv_obj_t* obj) {
    if (indev->long_pr_sent || !edits_on_press(obj)) {
        long_press(indev, obj);
        return;
    }
    if (lv_tick_elaps(indev->pr_timestamp) <= indev->long_press_time) return;
    // Set even if the group has one object and no switch happens, so that the repeats can start
    // and the release knows the press was long.
    indev->long_pr_sent = true;
    indev->longpr_rep_timestamp = lv_tick_get();
    lv_group_t* group = indev->group;
    if (lv_group_get_obj_count(group) > 1) {
        lv_group_set_editing(group, !lv_group_get_editing(group));
        // The press has served to switch modes, so the object should no longer look pressed.
        lv_obj_remove_state(obj, LV_STATE_PRESSED);
    }
}

// The events stop at the first one that ends the processing. The result tells the caller whether
// the object can still take the ENTER key.
bool encoder_clicks(lv_indev_t* indev, lv_obj_t* obj, bool short_click) {
    return send(indev, obj, LV_EVENT_RELEASED) &&
           (!short_click || send(indev, obj, LV_EVENT_SHORT_CLICKED)) && send(indev, obj, LV_EVENT_CLICKED);
}

void encoder_release(lv_indev_t* indev, lv_obj_t* obj) {
    lv_group_t* group = indev->group;
    const bool was_long = indev->long_pr_sent;
    if (!edits_on_press(obj)) {
        encoder_clicks(indev, obj, !was_long);
    } else if (lv_group_get_editing(group)) {
        // The release of the long press that switched to editing is no click.
        if (!was_long || lv_group_get_obj_count(group) <= 1) {
            if (encoder_clicks(indev, obj, true)) lv_group_send_data(group, LV_KEY_ENTER);
        } else {
            lv_obj_remove_state(obj, LV_STATE_PRESSED);
        }
    } else if (!was_long) {
        // A short press while navigating enters editing instead of clicking. After a long press
        // that left editing, nothing happens here.
        lv_group_set_editing(group, true);
    }
    clear_press(indev);
}

void process_encoder(lv_indev_t* indev, const lv_indev_data_t& data) {
    const lv_indev_state_t last = indev->state;
    indev->state = data.state;
    lv_obj_t* obj = focused_of(indev);
    if (!obj) return;
    if (data.state == LV_INDEV_STATE_RELEASED && data.enc_diff != 0) {
        encoder_steps(indev, data.enc_diff);
        // The steps may have moved the focus or deleted the object, so the pointer from before is
        // stale.
        obj = focused_of(indev);
        if (!obj || indev->reset_query) return;
    }
    if (lv_obj_has_state(obj, LV_STATE_DISABLED)) return;
    if (data.state == LV_INDEV_STATE_PRESSED && last == LV_INDEV_STATE_RELEASED) {
        clear_press(indev);
        indev->last_key = data.key;
        if (indev->disp) indev->disp->last_activity_time = lv_tick_get();
        // While navigating, a press on such an object merely leads into editing, so it gets no
        // PRESSED event.
        if (edits_on_press(obj) && !lv_group_get_editing(indev->group)) return;
        indev->act_obj = obj;
        send(indev, obj, LV_EVENT_PRESSED);
    } else if (data.state == LV_INDEV_STATE_PRESSED) {
        encoder_held(indev, obj);
    } else if (last == LV_INDEV_STATE_PRESSED) {
        encoder_release(indev, obj);
    }
}

// The release after lv_indev_wait_release on a keypad or an encoder: only PRESS_LOST to the object
// still held pressed, as for a pointer.
void end_wait_release(lv_indev_t* indev) {
    lv_obj_t* obj = indev->act_obj;
    indev->wait_release = false;
    // Stored before the sample is processed, so the processing sees released after released and
    // sends no click.
    indev->state = LV_INDEV_STATE_RELEASED;
    clear_press(indev);
    if (obj) send(indev, obj, LV_EVENT_PRESS_LOST);
}

// Drops the press and the object pointers after a reset. The state stays as it is, so a pointer
// still held down searches for its object again at the next read.
void take_reset(lv_indev_t* indev) {
    if (!indev->reset_query) return;
    indev->reset_query = false;
    clear_press(indev);
    indev->last_obj = nullptr;
    indev->hovered_obj = nullptr;
    indev->scroll_obj = nullptr;
}

bool contains(const lv_obj_t* root, const lv_obj_t* obj) {
    for (; obj; obj = obj->parent) {
        if (obj == root) return true;
    }
    return false;
}

}  // namespace

namespace lv {

// Removes a disappearing object from every input device, which hold plain pointers to objects. It
// has to run before the object's memory is freed.
void indev_forget_obj(const lv_obj_t* obj) {
    for (lv_indev_t* indev : global().indevs) {
        if (indev->act_obj == obj || indev->scroll_obj == obj) {
            indev->act_obj = nullptr;
            indev->scroll_obj = nullptr;
            indev->long_pr_sent = false;
            // The release of that press belongs to no object: it must not click the next focused one.
            if (indev->state == LV_INDEV_STATE_PRESSED) indev->wait_release = true;
            // Only the device being read has code further up the stack that may still use the
            // object and must be told to stop.
            if (indev == global().active_indev) indev->reset_query = true;
        }
        if (indev->last_obj == obj) indev->last_obj = nullptr;
        if (indev->hovered_obj == obj) indev->hovered_obj = nullptr;
        if (indev == global().active_indev && indev->group && lv_group_get_focused(indev->group) == obj) {
            indev->reset_query = true;
            // The key held belonged to obj: its release must not click the object focused next.
            if (indev->state == LV_INDEV_STATE_PRESSED) indev->wait_release = true;
        }
    }
}

}  // namespace lv

extern "C" {

lv_indev_t* lv_indev_create(void) {
    auto& g = lv::global();
    auto* indev = new lv_indev_t;
    indev->disp = lv_display_get_default();
    indev->read_timer = lv_timer_create(read_timer_cb, LV_DEF_REFR_PERIOD, indev);
    // Added at the front, so lv_indev_get_next begins with the newest device.
    lv::push_front(g.indevs, indev);
    return indev;
}

void lv_indev_delete(lv_indev_t* indev) {
    auto& g = lv::global();
    // A device already deleted is no longer in the list, so a repeated call during the same read
    // does nothing.
    if (!indev || std::find(g.indevs.begin(), g.indevs.end(), indev) == g.indevs.end()) return;
    lv::send_to_callbacks(indev, indev->events, LV_EVENT_DELETE, nullptr);
    indev->events.clear();
    if (indev->read_timer) lv_timer_delete(indev->read_timer);
    indev->read_timer = nullptr;
    g.indevs.erase(std::remove(g.indevs.begin(), g.indevs.end(), indev), g.indevs.end());
    // Deleted from one of its own events: the read in progress stops and frees it when it returns.
    if (lv::input_in_progress()) {
        // lv_indev_read checks this to leave its loop without processing the device further.
        indev->enabled = false;
        indev->reset_query = true;
        g.deleted_indevs.push_back(indev);
    } else {
        if (g.active_indev == indev) g.active_indev = nullptr;
        delete indev;
    }
}

void lv_indev_add_event_cb(lv_indev_t* indev, lv_event_cb_t event_cb, lv_event_code_t filter,
                           void* user_data) {
    if (indev && event_cb) lv::add_event_dsc(indev->events, event_cb, filter, user_data);
}

lv_indev_t* lv_indev_get_next(lv_indev_t* indev) {
    auto& indevs = lv::global().indevs;
    if (!indev) return indevs.empty() ? nullptr : indevs.front();
    auto it = std::find(indevs.begin(), indevs.end(), indev);
    if (it == indevs.end() || ++it == indevs.end()) return nullptr;
    return *it;
}

void lv_indev_read(lv_indev_t* indev) {
    auto& g = lv::global();
    if (!indev || !indev->enabled || !indev->read_cb || !indev->disp) return;
    // Reads can nest when a handler reads another device, so the previous active device is kept
    // and restored at the end.
    lv_indev_t* outer = std::exchange(g.active_indev, indev);
    take_reset(indev);
    for (int reads = 0; reads < kMaxReadsPerCall; ++reads) {
        lv_indev_data_t data{};
        // Defaults for a callback that fills in just the state: the pointer stays where it was, a
        // keypad repeats its last key and an encoder reports ENTER.
        data.point = indev->last_raw_point;
        data.key =
            indev->type == LV_INDEV_TYPE_ENCODER ? static_cast<uint32_t>(LV_KEY_ENTER) : indev->last_key;
        indev->read_cb(indev, &data);
        // The callback may have deleted this input device.
        if (!indev->enabled) break;
        // Pointers do their own waiting in pointer_pressed and pointer_released.
        const bool waiting = indev->wait_release && indev->type != LV_INDEV_TYPE_POINTER;
        if (waiting && data.state == LV_INDEV_STATE_PRESSED) {
            // While the key is held, only the state is recorded and no event is sent.
            indev->state = data.state;
        } else {
            if (waiting) end_wait_release(indev);
            switch (indev->type) {
                case LV_INDEV_TYPE_POINTER:
                    process_pointer(indev, data);
                    break;
                case LV_INDEV_TYPE_KEYPAD:
                    process_keypad(indev, data);
                    break;
                case LV_INDEV_TYPE_ENCODER:
                    process_encoder(indev, data);
                    break;
                default:
                    break;
            }
            if (data.state == LV_INDEV_STATE_RELEASED && indev->type != LV_INDEV_TYPE_POINTER) {
                // A wait requested by a handler of this very release is dropped; otherwise it
                // would swallow the next press.
                indev->wait_release = false;
            }
        }
        if (!indev->enabled) break;
        take_reset(indev);
        if (!data.continue_reading) break;
    }
    // Restored first, because release_deleted_input does nothing while a device is active. It may
    // free indev, which must not be used after it.
    g.active_indev = outer;
    lv::release_deleted_input();
}

lv_timer_t* lv_indev_get_read_timer(lv_indev_t* indev) {
    return indev->read_timer;
}

void lv_indev_set_mode(lv_indev_t* indev, lv_indev_mode_t mode) {
    indev->mode = mode;
    if (!indev->read_timer) return;
    // Without the timer the application has to call lv_indev_read itself.
    if (mode == LV_INDEV_MODE_EVENT) {
        lv_timer_pause(indev->read_timer);
    } else {
        lv_timer_resume(indev->read_timer);
    }
}

lv_indev_mode_t lv_indev_get_mode(lv_indev_t* indev) {
    return indev->mode;
}

void lv_indev_set_type(lv_indev_t* indev, lv_indev_type_t indev_type) {
    indev->type = indev_type;
    // A press begun under the old type must not be carried on under the new one; the next read
    // clears it.
    indev->reset_query = true;
}

lv_indev_type_t lv_indev_get_type(const lv_indev_t* indev) {
    return indev ? indev->type : LV_INDEV_TYPE_NONE;
}

void lv_indev_set_read_cb(lv_indev_t* indev, lv_indev_read_cb_t read_cb) {
    indev->read_cb = read_cb;
}

void lv_indev_set_user_data(lv_indev_t* indev, void* user_data) {
    indev->user_data = user_data;
}

void* lv_indev_get_user_data(const lv_indev_t* indev) {
    return indev ? indev->user_data : nullptr;
}

void lv_indev_set_driver_data(lv_indev_t* indev, void* driver_data) {
    indev->driver_data = driver_data;
}

void* lv_indev_get_driver_data(const lv_indev_t* indev) {
    return indev ? indev->driver_data : nullptr;
}

void lv_indev_set_display(lv_indev_t* indev, lv_display_t* disp) {
    indev->disp = disp;
}

lv_display_t* lv_indev_get_display(const lv_indev_t* indev) {
    return indev ? indev->disp : nullptr;
}

void lv_indev_set_long_press_time(lv_indev_t* indev, uint16_t long_press_time) {
    indev->long_press_time = long_press_time;
}

void lv_indev_set_scroll_limit(lv_indev_t* indev, uint8_t scroll_limit) {
    indev->scroll_limit = scroll_limit;
}

void lv_indev_set_scroll_throw(lv_indev_t* indev, uint8_t scroll_throw) {
    indev->scroll_throw = scroll_throw;
}

void lv_indev_set_group(lv_indev_t* indev, lv_group_t* group) {
    // The type must be set before the group, since for other types the call is ignored.
    if (indev && (indev->type == LV_INDEV_TYPE_KEYPAD || indev->type == LV_INDEV_TYPE_ENCODER)) {
        indev->group = group;
    }
}

lv_group_t* lv_indev_get_group(const lv_indev_t* indev) {
    return indev ? indev->group : nullptr;
}

lv_indev_state_t lv_indev_get_state(const lv_indev_t* indev) {
    return indev ? indev->state : LV_INDEV_STATE_RELEASED;
}

void lv_indev_get_point(const lv_indev_t* indev, lv_point_t* point) {
    if (indev && indev->type == LV_INDEV_TYPE_POINTER) {
        *point = indev->act_point;
    } else {
        *point = {-1, -1};
    }
}

uint32_t lv_indev_get_key(const lv_indev_t* indev) {
    return indev ? indev->last_key : 0;
}

lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t* indev) {
    return indev ? indev->gesture_dir : LV_DIR_NONE;
}

lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t* indev) {
    return indev ? indev->scroll_dir : LV_DIR_NONE;
}

lv_obj_t* lv_indev_get_scroll_obj(const lv_indev_t* indev) {
    return indev && indev->type == LV_INDEV_TYPE_POINTER ? indev->scroll_obj : nullptr;
}

lv_indev_t* lv_indev_active(void) {
    return lv::global().active_indev;
}

lv_obj_t* lv_indev_get_active_obj(void) {
    lv_indev_t* indev = lv::global().active_indev;
    return indev ? indev->act_obj : nullptr;
}

void lv_indev_enable(lv_indev_t* indev, bool enable) {
    // A null indev switches all devices.
    for (lv_indev_t* each : lv::global().indevs) {
        if (!indev || each == indev) each->enabled = enable;
    }
}

void lv_indev_reset(lv_indev_t* indev, lv_obj_t* obj) {
    for (lv_indev_t* each : lv::global().indevs) {
        if (indev && each != indev) continue;
        // With an object given, devices are skipped unless their press lies in its subtree or it
        // has their focus.
        if (obj && !(each->act_obj && contains(obj, each->act_obj)) && focused_of(each) != obj) continue;
        // A press still held starts again at the next read.
        if (each->act_obj) lv_obj_send_event(each->act_obj, LV_EVENT_INDEV_RESET, each);
        each->reset_query = true;
        // The device being read keeps its flag until its loop has stopped; the others can be
        // cleared at once.
        if (each != lv::global().active_indev) take_reset(each);
    }
}

void lv_indev_reset_long_press(lv_indev_t* indev) {
    // Makes the hold count from now on, so LONG_PRESSED can come again and an earlier release is a
    // short click.
    indev->long_pr_sent = false;
    indev->pr_timestamp = lv_tick_get();
    indev->longpr_rep_timestamp = indev->pr_timestamp;
}

void lv_indev_wait_release(lv_indev_t* indev) {
    if (indev) indev->wait_release = true;
}

// Finds the deepest object under the point. A hidden object excludes its whole subtree; children
// outside their parent are found only if it lets them overflow.
lv_obj_t* lv_indev_search_obj(lv_obj_t* obj, lv_point_t* point) {
    if (!obj || (obj->flags & LV_OBJ_FLAG_HIDDEN)) return nullptr;
    const lv_area_t& c = obj->coords;
    const bool inside = point->x >= c.x1 && point->x <= c.x2 && point->y >= c.y1 && point->y <= c.y2;
    if (inside || (obj->flags & LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
        // Later children are drawn over earlier ones, so the search runs backwards.
        for (auto it = obj->children.rbegin(); it != obj->children.rend(); ++it) {
            if (lv_obj_t* found = lv_indev_search_obj(*it, point)) return found;
        }
    }
    return lv_obj_hit_test(obj, point) ? obj : nullptr;
}

}  // extern "C"

namespace lv {

bool input_in_progress() {
    const auto& g = global();
    // Events can also be sent outside a read, and their handlers may still hold a deleted device
    // or group.
    return g.active_indev != nullptr || g.event_stack != nullptr;
}

void release_deleted_input() {
    auto& g = global();
    if (input_in_progress()) return;
    // The lists are emptied before anything is freed, so no entry can be deleted twice.
    for (lv_indev_t* indev : std::exchange(g.deleted_indevs, {})) delete indev;
    for (lv_group_t* group : std::exchange(g.deleted_groups, {})) delete group;
}

}  // namespace lv
