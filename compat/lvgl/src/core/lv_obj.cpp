/*
 * Keeps the tree of objects: creates, links, moves and deletes them, and changes their flags and
 * states. create_obj links an object to its parent or display before its styles and constructors
 * run; delete_tree takes it apart again, children first. Changes to look or order end in
 * obj_changed, which marks the screen's layout dirty and invalidates the visible area, leaving the
 * work to the display's refresh. The base class handler obj_event turns input events into states
 * along the same path. Handlers can delete objects while a deletion runs, so that path checks with
 * lv_obj_is_valid before it goes on.
 */
#include <algorithm>
#include <utility>

#include "core/lv_global.h"
#include "core/lv_group_private.h"
#include "core/lv_obj_class_private.h"
#include "core/lv_obj_draw.h"
#include "core/lv_obj_private.h"
#include "core/lv_obj_scroll_private.h"
#include "display/lv_display_private.h"
#include "indev/lv_indev_private.h"
#include "misc/lv_timer_private.h"
#include "themes/lv_theme_private.h"

namespace {

constexpr uint32_t kScreenFlags = LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_CLICK_FOCUSABLE |
                                  LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_ELASTIC |
                                  LV_OBJ_FLAG_SCROLL_MOMENTUM | LV_OBJ_FLAG_SCROLL_WITH_ARROW |
                                  LV_OBJ_FLAG_SNAPPABLE;
constexpr uint32_t kChildFlags =
    kScreenFlags | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_PRESS_LOCK | LV_OBJ_FLAG_GESTURE_BUBBLE;

// Runs before the constructors of derived classes, which can therefore take any of these flags
// away again. The OR keeps flags that were set earlier.
void obj_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->flags |= obj->parent ? kChildFlags : kScreenFlags;
}

bool indev_is_scrolling(const lv_indev_t* indev) {
    return indev && indev->type == LV_INDEV_TYPE_POINTER && indev->scroll_obj;
}

bool indev_is_key_like(const lv_indev_t* indev) {
    return indev && (indev->type == LV_INDEV_TYPE_KEYPAD || indev->type == LV_INDEV_TYPE_ENCODER);
}

// The active input device decides; outside input processing the device passed as the event's param
// stands in, and it may be null. FOCUS_KEY is only added here and stays until DEFOCUSED.
void set_focus_state(lv_obj_t* obj, lv_event_t* e) {
    lv_indev_t* indev = lv_indev_active();
    if (!indev) indev = static_cast<lv_indev_t*>(lv_event_get_param(e));
    lv_state_t add = LV_STATE_FOCUSED;
    if (indev_is_key_like(indev)) add |= LV_STATE_FOCUS_KEY;
    if (obj->group && lv_group_get_editing(obj->group)) {
        add |= LV_STATE_EDITED;
    } else {
        // Reached also when editing is switched off, since lv_group_set_editing then sends FOCUSED
        // again.
        lv_obj_remove_state(obj, LV_STATE_EDITED);
    }
    lv_obj_add_state(obj, add);
}

void obj_event(const lv_obj_class_t*, lv_event_t* e) {
    lv_obj_t* obj = lv_event_get_current_target_obj(e);
    switch (lv_event_get_code(e)) {
        case LV_EVENT_PRESSED:
            lv_obj_add_state(obj, LV_STATE_PRESSED);
            break;
        case LV_EVENT_PRESS_LOST:
            lv_obj_remove_state(obj, LV_STATE_PRESSED);
            break;
        case LV_EVENT_INDEV_RESET:
            lv_obj_remove_state(obj, LV_STATE_PRESSED | LV_STATE_SCROLLED);
            break;
        case LV_EVENT_RELEASED: {
            lv_obj_remove_state(obj, LV_STATE_PRESSED);
            auto* indev = static_cast<lv_indev_t*>(lv_event_get_param(e));
            // A release that ends a scroll is no click, so it must not toggle the object.
            if ((obj->flags & LV_OBJ_FLAG_CHECKABLE) && !indev_is_scrolling(indev)) {
                lv_obj_set_state(obj, LV_STATE_CHECKED, !lv_obj_has_state(obj, LV_STATE_CHECKED));
                // Sent after the state has changed, so handlers read the new value.
                lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, nullptr);
            }
            break;
        }
        case LV_EVENT_KEY: {
            const uint32_t key = lv_event_get_key(e);
            if (!(obj->flags & LV_OBJ_FLAG_CHECKABLE)) {
                // lv_obj_has_flag asks for both bits, so clearing either one stops scrolling by
                // keys. Editable classes are left out.
                if (lv_obj_has_flag(obj, static_cast<lv_obj_flag_t>(LV_OBJ_FLAG_SCROLLABLE |
                                                                    LV_OBJ_FLAG_SCROLL_WITH_ARROW)) &&
                    !lv::class_is_editable(obj->class_p)) {
                    lv::obj_scroll_by_key(obj, key);
                }
                break;
            }
            // The keys set a direction instead of toggling: RIGHT on an object already checked
            // leaves it checked, yet VALUE_CHANGED is still sent.
            if (key == LV_KEY_RIGHT || key == LV_KEY_UP) {
                lv_obj_add_state(obj, LV_STATE_CHECKED);
            } else if (key == LV_KEY_LEFT || key == LV_KEY_DOWN) {
                lv_obj_remove_state(obj, LV_STATE_CHECKED);
            } else {
                break;
            }
            lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, nullptr);
            break;
        }
        case LV_EVENT_FOCUSED:
            if (obj->flags & LV_OBJ_FLAG_SCROLL_ON_FOCUS) lv_obj_scroll_to_view_recursive(obj, LV_ANIM_ON);
            set_focus_state(obj, e);
            break;
        case LV_EVENT_SIZE_CHANGED:
            lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
            break;
        case LV_EVENT_DEFOCUSED:
            lv_obj_remove_state(obj, LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY | LV_STATE_EDITED);
            break;
        case LV_EVENT_SCROLL_BEGIN:
            lv_obj_add_state(obj, LV_STATE_SCROLLED);
            break;
        case LV_EVENT_SCROLL_END:
            lv_obj_remove_state(obj, LV_STATE_SCROLLED);
            break;
        case LV_EVENT_HOVER_OVER:
            lv_obj_add_state(obj, LV_STATE_HOVERED);
            break;
        case LV_EVENT_HOVER_LEAVE:
            lv_obj_remove_state(obj, LV_STATE_HOVERED);
            break;
        case LV_EVENT_DRAW_MAIN:
        case LV_EVENT_COVER_CHECK:
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            lv::obj_draw_event(obj, e);
            break;
        case LV_EVENT_DRAW_POST:
            lv::obj_draw_event(obj, e);
            // Drawn last, so the bars lie on top of what the object draws itself.
            lv::obj_draw_scrollbars(obj, lv_event_get_layer(e));
            break;
        default:
            break;
    }
}

// Recursion runs the base constructor first, so a derived one finds the base part ready.
void construct(const lv_obj_class_t* c, lv_obj_t* obj) {
    if (c->base_class) construct(c->base_class, obj);
    if (c->constructor_cb) c->constructor_cb(c, obj);
}

// The reverse order of construct: the most derived class cleans up while its base parts still
// exist.
void destruct(lv_obj_t* obj) {
    for (const lv_obj_class_t* c = obj->class_p; c; c = c->base_class) {
        if (c->destructor_cb) c->destructor_cb(c, obj);
    }
}

// An object without a parent is a screen, which the display has to forget instead.
void unlink_from_parent(lv_obj_t* obj) {
    if (obj->parent) {
        auto& siblings = obj->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), obj), siblings.end());
    } else if (obj->display) {
        lv::display_screen_deleted(obj->display, obj);
    }
}

// Sends DELETE, drops the handlers, deletes the children, cuts every outside reference and only
// then destroys the object. It stays linked until almost the end, so lv_obj_is_valid still finds
// it during the callbacks. Each child unlinks itself, which is what lets the loop over the front
// child end.
void delete_tree(lv_obj_t* obj) {
    // Entered again when a DELETE callback deleted an ancestor: the object heard DELETE already.
    if (!obj->deleting) {
        // Set before the event, so an lv_obj_delete on this object from its own callback returns
        // at once.
        obj->deleting = true;
        lv_obj_send_event(obj, LV_EVENT_DELETE, nullptr);
        // That ancestor's deletion took this object with it.
        if (!lv_obj_is_valid(obj)) return;
    }
    lv::event_mark_deleted(obj);
    // The handlers go before the group is left, so the DEFOCUSED sent by that removal no longer
    // reaches them.
    for (auto& dsc : obj->events) dsc->removed = true;
    obj->events.clear();
    while (!obj->children.empty()) delete_tree(obj->children.front());
    // Input devices, animations, transitions and the group may still point here; they must let go
    // before the destructors run.
    lv::indev_forget_obj(obj);
    lv_anim_delete(obj, nullptr);
    lv::stop_transitions(obj);
    if (obj->group) lv_group_remove_obj(obj);
    destruct(obj);
    auto& pending = lv::global().async_deletes;
    // A queued entry must go too: a new object could get the same address, and async_delete_cb
    // would then take it for the queued one.
    pending.erase(std::remove(pending.begin(), pending.end(), obj), pending.end());
    unlink_from_parent(obj);
    delete obj;
}

// Compares addresses and never reads through obj, so a pointer to a deleted object can be looked
// up. Only root must be alive.
bool contains(const lv_obj_t* root, const lv_obj_t* obj) {
    if (root == obj) return true;
    return std::any_of(root->children.begin(), root->children.end(),
                       [&](const lv_obj_t* child) { return contains(child, obj); });
}

void async_delete_cb(lv_timer_t*) {
    auto& g = lv::global();
    // The timer runs once, so its handle is dropped first; a deletion requested from a callback
    // below then makes a new timer.
    g.async_delete_timer = nullptr;
    // Takes the list away before looping, since delete_tree erases from the shared one and
    // callbacks may append to it.
    const auto pending = std::exchange(g.async_deletes, {});
    for (lv_obj_t* obj : pending) {
        // With a parent and its child both queued, deleting the parent takes the child along, so
        // each entry is checked again.
        if (lv_obj_is_valid(obj)) lv_obj_delete(obj);
    }
}

// Clips area in place, even when the answer is false. Corners are inclusive, so x1 == x2 is still
// one pixel wide.
bool intersect(lv_area_t* area, const lv_area_t& with) {
    area->x1 = std::max(area->x1, with.x1);
    area->y1 = std::max(area->y1, with.y1);
    area->x2 = std::min(area->x2, with.x2);
    area->y2 = std::min(area->y2, with.y2);
    return area->x1 <= area->x2 && area->y1 <= area->y2;
}

lv_obj_t* child_at(const lv_obj_t* obj, int32_t idx) {
    const auto count = static_cast<int32_t>(obj->children.size());
    // Negative indexes count from the end: with 3 children -1 becomes 2, while -4 becomes -1 and
    // answers null.
    if (idx < 0) idx += count;
    if (idx < 0 || idx >= count) return nullptr;
    return obj->children[static_cast<std::size_t>(idx)];
}

}  // namespace

// The end of each walk along the base classes that gets this far. It answers both the editable and
// the default group question with false, so a class set to INHERIT up to here gets false.
extern "C" const lv_obj_class_t lv_obj_class = {
    nullptr,
    obj_constructor,
    nullptr,
    obj_event,
    "lv_obj",
    LV_DPI_DEF,
    LV_DPI_DEF,
    LV_OBJ_CLASS_EDITABLE_FALSE,
    LV_OBJ_CLASS_GROUP_DEF_FALSE,
    1,
};

namespace lv {

// Answers null only for a screen without a display to go on. The tree link is made before the
// theme and the constructors run, so both can already reach the parent and the display.
lv_obj_t* create_obj(const lv_obj_class_t* class_p, lv_obj_t* parent) {
    lv_display_t* disp = nullptr;
    if (!parent) {
        disp = display_for_new_screen();
        if (!disp) {
            warn("no display to create a screen on");
            return nullptr;
        }
    }
    auto* obj = new lv_obj_t;
    obj->class_p = class_p;
    obj->parent = parent;
    if (parent) {
        parent->children.push_back(obj);
        const lv_area_t content = content_area(parent);
        // Starts at the corner of the parent's content, shifted by its scroll, and empty: content
        // x1 of 10 with scroll_x 4 gives x1 = 6 and x2 = 5, a width of 0 with inclusive corners.
        obj->coords.x1 = content.x1 - parent->scroll_x;
        obj->coords.y1 = content.y1 - parent->scroll_y;
        obj->coords.x2 = obj->coords.x1 - 1;
        obj->coords.y2 = obj->coords.y1 - 1;
    } else {
        obj->display = disp;
        disp->screens.push_back(obj);
        // A screen covers its display: a resolution of 320 makes x2 = 319.
        obj->coords = {0, 0, lv_display_get_horizontal_resolution(disp) - 1,
                       lv_display_get_vertical_resolution(disp) - 1};
    }
    obj->constructing = true;
    theme_apply_styles(obj);
    construct(class_p, obj);
    obj->constructing = false;
    // Joins the group only once constructed, because the first member gets FOCUSED at once and its
    // class handler must be ready for that.
    if (class_is_group_default(class_p) && lv_group_get_default())
        lv_group_add_obj(lv_group_get_default(), obj);
    obj_changed(obj);
    if (parent) {
        // The parent hears of the child last, when it is complete and in its group.
        lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, obj);
        lv_obj_send_event(parent, LV_EVENT_CHILD_CREATED, obj);
    }
    return obj;
}

// The nearest class that does not say INHERIT decides, so a derived class can override its base.
bool class_is_editable(const lv_obj_class_t* class_p) {
    for (const lv_obj_class_t* c = class_p; c; c = c->base_class) {
        if (c->editable != LV_OBJ_CLASS_EDITABLE_INHERIT) return c->editable == LV_OBJ_CLASS_EDITABLE_TRUE;
    }
    return false;
}

// Follows the same rule as class_is_editable, for joining the default group on creation.
bool class_is_group_default(const lv_obj_class_t* class_p) {
    for (const lv_obj_class_t* c = class_p; c; c = c->base_class) {
        if (c->group_def != LV_OBJ_CLASS_GROUP_DEF_INHERIT)
            return c->group_def == LV_OBJ_CLASS_GROUP_DEF_TRUE;
    }
    return false;
}

// A screen answers itself, and null answers null.
lv_obj_t* screen_of(const lv_obj_t* obj) {
    while (obj && obj->parent) obj = obj->parent;
    return const_cast<lv_obj_t*>(obj);
}

// Only the screen carries the flag, so one mark covers its whole tree. The refresh timer may be
// paused and is resumed so that the work gets done.
void mark_layout_dirty(const lv_obj_t* obj) {
    lv_obj_t* screen = screen_of(obj);
    if (!screen) return;
    screen->layout_dirty = true;
    if (screen->display) lv_timer_resume(screen->display->refr_timer);
}

// Invalidates the object as it is now. A caller whose change can hide it or shrink its reach must
// also invalidate before the change, or the old pixels stay.
void obj_changed(lv_obj_t* obj) {
    mark_layout_dirty(obj);
    lv_obj_invalidate(obj);
    // Widgets may add to the extra size; a plain object's comes from its styles alone.
    if (obj->class_p != &lv_obj_class ||
        lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN) != obj->ext_draw_size)
        lv_obj_refresh_ext_draw_size(obj);
}

// The outline as styled now, or more where the object asked for more (a widget's knob).
int32_t ext_draw_size(const lv_obj_t* obj) {
    const int32_t outline = lv_obj_get_style_outline_width(obj, LV_PART_MAIN);
    // Width 2 with pad 3 reaches 5 pixels out; pad -4 would give -2, which is raised to 0.
    const int32_t own =
        outline > 0 ? std::max<int32_t>(0, outline + lv_obj_get_style_outline_pad(obj, LV_PART_MAIN)) : 0;
    return std::max(own, obj->ext_draw_size);
}

// Computes the part of the object, extra draw size included, that shows on its display. False
// means that nothing shows, and area must not be used then.
bool visible_area(const lv_obj_t* obj, lv_area_t* area) {
    if (!obj || (obj->flags & LV_OBJ_FLAG_HIDDEN)) return false;
    const lv_obj_t* screen = screen_of(obj);
    const lv_display_t* disp = screen->display;
    // Only the active screen and the three layers are shown; objects on any other screen cause no
    // redraw.
    if (!disp || (screen != disp->act_scr && screen != disp->bottom_layer && screen != disp->top_layer &&
                  screen != disp->sys_layer)) {
        return false;
    }
    const int32_t ext = ext_draw_size(obj);
    *area = {obj->coords.x1 - ext, obj->coords.y1 - ext, obj->coords.x2 + ext, obj->coords.y2 + ext};
    // An object of zero size and without extra size is empty here, as its x2 is x1 - 1.
    if (area->x1 > area->x2 || area->y1 > area->y2) return false;
    for (const lv_obj_t* parent = obj->parent; parent; parent = parent->parent) {
        if (parent->flags & LV_OBJ_FLAG_HIDDEN) return false;
        // Each ancestor clips to its bare coords, without its own extra size. A child at 80..120
        // in a parent at 0..99 keeps 80..99.
        if (!intersect(area, parent->coords)) return false;
    }
    return true;
}

// Coords are absolute, so a move has to reach each descendant. Nothing is invalidated or marked
// dirty here; that is left to the caller.
void move_subtree(lv_obj_t* obj, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    obj->coords.x1 += dx;
    obj->coords.x2 += dx;
    obj->coords.y1 += dy;
    obj->coords.y2 += dy;
    for (lv_obj_t* child : obj->children) move_subtree(child, dx, dy);
}

}  // namespace lv

extern "C" {

lv_obj_t* lv_obj_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_obj_class, parent);
}

void lv_obj_delete(lv_obj_t* obj) {
    // NULL, or a second delete from the object's own DELETE callback, is ignored.
    if (!obj || obj->deleting) return;
    // The area and the parent must be taken while the object is still linked; after delete_tree
    // obj must not be touched.
    lv_obj_invalidate(obj);
    lv_obj_t* parent = obj->parent;
    lv::mark_layout_dirty(obj);
    delete_tree(obj);
    // A DELETE callback may have deleted the parent as well.
    if (parent && lv_obj_is_valid(parent) && !parent->deleting) {
        lv::obj_changed(parent);
        // The param is null because the child no longer exists.
        lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, nullptr);
        lv_obj_send_event(parent, LV_EVENT_CHILD_DELETED, nullptr);
    }
}

// Each child goes through lv_obj_delete, so obj is told of every removal; obj itself stays.
void lv_obj_clean(lv_obj_t* obj) {
    if (!obj) return;
    while (!obj->children.empty()) lv_obj_delete(obj->children.front());
}

// Queues the object for a deletion from the timer handler, for callers that still use it. Repeated
// requests for one object are ignored, and all pending ones share a single timer.
void lv_obj_delete_async(lv_obj_t* obj) {
    auto& g = lv::global();
    if (std::find(g.async_deletes.begin(), g.async_deletes.end(), obj) != g.async_deletes.end()) return;
    g.async_deletes.push_back(obj);
    if (!g.async_delete_timer) {
        g.async_delete_timer = lv_timer_create(async_delete_cb, 0, nullptr);
        lv_timer_set_repeat_count(g.async_delete_timer, 1);
        // Due at once, so the deletion comes with the next turn of the timer instead of waiting.
        lv_timer_ready(g.async_delete_timer);
    }
}

// Searches the trees of all displays, so the cost grows with the number of objects. A new object
// at the address of a deleted one also counts as valid.
bool lv_obj_is_valid(const lv_obj_t* obj) {
    if (!obj) return false;
    for (const lv_display_t* disp : lv::global().displays) {
        for (const lv_obj_t* screen : disp->screens) {
            if (contains(screen, obj)) return true;
        }
    }
    return false;
}

lv_obj_t* lv_obj_get_parent(const lv_obj_t* obj) {
    return obj ? obj->parent : nullptr;
}

lv_obj_t* lv_obj_get_child(const lv_obj_t* obj, int32_t idx) {
    return obj ? child_at(obj, idx) : nullptr;
}

uint32_t lv_obj_get_child_count(const lv_obj_t* obj) {
    return obj ? static_cast<uint32_t>(obj->children.size()) : 0;
}

// Screens and null answer -1, as they have no siblings.
int32_t lv_obj_get_index(const lv_obj_t* obj) {
    if (!obj || !obj->parent) return -1;
    const auto& siblings = obj->parent->children;
    return static_cast<int32_t>(std::find(siblings.begin(), siblings.end(), obj) - siblings.begin());
}

// Sibling order runs from background at index 0 to foreground at the end. Screens, indexes out of
// range and the present place are ignored without an event.
void lv_obj_move_to_index(lv_obj_t* obj, int32_t index) {
    lv_obj_t* parent = obj->parent;
    if (!parent) return;
    const auto count = static_cast<int32_t>(parent->children.size());
    if (index < 0) index += count;
    const int32_t old = lv_obj_get_index(obj);
    if (index < 0 || index >= count || index == old) return;
    auto& siblings = parent->children;
    // Erasing first makes index the final place: moving a to 2 in [a, b, c, d] leaves [b, c, d],
    // then gives [b, c, a, d].
    siblings.erase(siblings.begin() + old);
    siblings.insert(siblings.begin() + index, obj);
    lv::obj_changed(parent);
    lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, obj);
}

void lv_obj_move_foreground(lv_obj_t* obj) {
    lv_obj_move_to_index(obj, -1);
}

void lv_obj_move_background(lv_obj_t* obj) {
    lv_obj_move_to_index(obj, 0);
}

// Screens cannot be given a parent, and the present parent is a no-op.
void lv_obj_set_parent(lv_obj_t* obj, lv_obj_t* parent) {
    if (!obj->parent || !parent || parent == obj->parent) return;
    // Such a link would close a loop, and walks up the parents like screen_of would never end.
    if (contains(obj, parent)) {
        lv::error("lv_obj_set_parent: the new parent is the object itself or inside it; ignored");
        return;
    }
    lv_obj_t* old = obj->parent;
    // The old place is invalidated and the old screen marked before relinking, since the new
    // parent may be on another screen.
    lv_obj_invalidate(obj);
    lv::mark_layout_dirty(old);
    old->children.erase(std::remove(old->children.begin(), old->children.end(), obj), old->children.end());
    parent->children.push_back(obj);
    obj->parent = parent;
    lv::obj_changed(obj);
    lv_obj_send_event(old, LV_EVENT_CHILD_CHANGED, obj);
    lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, obj);
}

lv_obj_t* lv_obj_get_screen(const lv_obj_t* obj) {
    return lv::screen_of(obj);
}

lv_display_t* lv_obj_get_display(const lv_obj_t* obj) {
    const lv_obj_t* screen = lv::screen_of(obj);
    return screen ? screen->display : nullptr;
}

lv_group_t* lv_obj_get_group(const lv_obj_t* obj) {
    return obj ? obj->group : nullptr;
}

// Matches the exact class only; lv_obj_has_class also accepts the base classes.
bool lv_obj_check_type(const lv_obj_t* obj, const lv_obj_class_t* class_p) {
    return obj && obj->class_p == class_p;
}

bool lv_obj_has_class(const lv_obj_t* obj, const lv_obj_class_t* class_p) {
    if (!obj) return false;
    for (const lv_obj_class_t* c = obj->class_p; c; c = c->base_class) {
        if (c == class_p) return true;
    }
    return false;
}

const lv_obj_class_t* lv_obj_get_class(const lv_obj_t* obj) {
    return obj ? obj->class_p : nullptr;
}

void lv_obj_add_flag(lv_obj_t* obj, lv_obj_flag_t f) {
    const bool was_positioned = lv::is_layout_positioned(obj);
    const bool hides = (f & LV_OBJ_FLAG_HIDDEN) && !(obj->flags & LV_OBJ_FLAG_HIDDEN);
    // Must come before the flag is set, as visible_area answers false for a hidden object and its
    // pixels would stay.
    if (hides) lv_obj_invalidate(obj);
    obj->flags |= static_cast<uint32_t>(f);
    // The flag is already set, so focus_step also passes over members inside obj. This follows the
    // group's wrap setting; with no candidate the focus stays.
    if (hides && obj->group && lv_group_get_focused(obj->group) == obj) lv_group_focus_next(obj->group);
    if (was_positioned != lv::is_layout_positioned(obj) && obj->parent) lv::mark_layout_dirty(obj->parent);
    lv::obj_changed(obj);
}

void lv_obj_remove_flag(lv_obj_t* obj, lv_obj_flag_t f) {
    const bool was_positioned = lv::is_layout_positioned(obj);
    obj->flags &= ~static_cast<uint32_t>(f);
    if (was_positioned != lv::is_layout_positioned(obj) && obj->parent) lv::mark_layout_dirty(obj->parent);
    lv::obj_changed(obj);
}

void lv_obj_update_flag(lv_obj_t* obj, lv_obj_flag_t f, bool v) {
    if (v) {
        lv_obj_add_flag(obj, f);
    } else {
        lv_obj_remove_flag(obj, f);
    }
}

// Needs all bits of f, while lv_obj_has_flag_any is content with one: of two flags asked for with
// one set, this answers false and the other true.
bool lv_obj_has_flag(const lv_obj_t* obj, lv_obj_flag_t f) {
    return obj && (obj->flags & static_cast<uint32_t>(f)) == static_cast<uint32_t>(f);
}

bool lv_obj_has_flag_any(const lv_obj_t* obj, lv_obj_flag_t f) {
    return obj && (obj->flags & static_cast<uint32_t>(f)) != 0;
}

void lv_obj_add_state(lv_obj_t* obj, lv_state_t state) {
    const auto next = static_cast<lv_state_t>(obj->state | state);
    // Without a real change there is no redraw and no transition, so handlers may set a state
    // again at no cost.
    if (next == obj->state) return;
    const bool disables = (next & LV_STATE_DISABLED) && !(obj->state & LV_STATE_DISABLED);
    // Covers the old look, which may reach farther than the new one; obj_changed covers the new
    // look.
    lv_obj_invalidate(obj);
    const lv_state_t prev = obj->state;
    obj->state = next;
    // Only on becoming disabled: input devices drop the object, so a press in progress does not go
    // on.
    if (disables) lv::indev_forget_obj(obj);
    // Needs both ends of the change, so the new state is stored first and the old one passed
    // along.
    lv::start_transitions(obj, prev);
    lv::obj_changed(obj);
}

void lv_obj_remove_state(lv_obj_t* obj, lv_state_t state) {
    const auto next = static_cast<lv_state_t>(obj->state & ~state);
    if (next == obj->state) return;
    // The old look may reach farther out (an outline): redraw both.
    lv_obj_invalidate(obj);
    const lv_state_t prev = obj->state;
    obj->state = next;
    lv::start_transitions(obj, prev);
    lv::obj_changed(obj);
}

void lv_obj_set_state(lv_obj_t* obj, lv_state_t state, bool v) {
    if (v) {
        lv_obj_add_state(obj, state);
    } else {
        lv_obj_remove_state(obj, state);
    }
}

// One matching bit is enough, unlike lv_obj_has_flag, which wants them all.
bool lv_obj_has_state(const lv_obj_t* obj, lv_state_t state) {
    return obj && (obj->state & state) != 0;
}

lv_state_t lv_obj_get_state(const lv_obj_t* obj) {
    return obj ? obj->state : lv_state_t{LV_STATE_DEFAULT};
}

void lv_obj_set_user_data(lv_obj_t* obj, void* user_data) {
    obj->user_data = user_data;
}

void* lv_obj_get_user_data(lv_obj_t* obj) {
    return obj ? obj->user_data : nullptr;
}

void lv_obj_invalidate(const lv_obj_t* obj) {
    lv_area_t area;
    if (lv::visible_area(obj, &area)) lv::display_invalidate(lv_obj_get_display(obj), &area);
}

// The area is in the same absolute coordinates as coords, and whatever lies outside the visible
// part is cut off.
void lv_obj_invalidate_area(const lv_obj_t* obj, const lv_area_t* area) {
    lv_area_t visible;
    if (!area || !lv::visible_area(obj, &visible) || !intersect(&visible, *area)) return;
    lv::display_invalidate(lv_obj_get_display(obj), &visible);
}

// One visible pixel is enough, and the extra draw size around the object counts too.
bool lv_obj_is_visible(const lv_obj_t* obj) {
    lv_area_t area;
    return lv::visible_area(obj, &area);
}

void lv_obj_set_ext_click_area(lv_obj_t* obj, int32_t size) {
    obj->ext_click_area = size;
}

// The extra click area widens each side: x from 10 to 19 with 5 extra accepts 5 to 24. Objects
// without CLICKABLE are never hit.
bool lv_obj_hit_test(lv_obj_t* obj, const lv_point_t* point) {
    if (!(obj->flags & LV_OBJ_FLAG_CLICKABLE)) return false;
    const lv_area_t& c = obj->coords;
    const int32_t ext = obj->ext_click_area;
    bool inside =
        point->x >= c.x1 - ext && point->x <= c.x2 + ext && point->y >= c.y1 - ext && point->y <= c.y2 + ext;
    if (inside && (obj->flags & LV_OBJ_FLAG_ADV_HITTEST)) {
        // Starts as a hit and is asked only inside the rectangle, so a HIT_TEST handler can narrow
        // the area but not widen it.
        lv_hit_test_info_t info{point, true};
        lv_obj_send_event(obj, LV_EVENT_HIT_TEST, &info);
        inside = info.res;
    }
    return inside;
}

}  // extern "C"
