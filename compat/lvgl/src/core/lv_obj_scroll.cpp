/*
 * Moves, limits and snaps the content of an object and works out where its scrollbars lie.
 * scroll_x and scroll_y hold how far the content has gone towards its end, while dx and dy shift
 * the children's coordinates, so the signs are opposite: a dx of -20 raises scroll_x by 20.
 * Movement ends in obj_scroll_by_raw, either at once between SCROLL_BEGIN and SCROLL_END or step
 * by step from one animation per axis. Distances are read from the children's coordinates, so the
 * layout must be up to date before they are measured.
 */
#include <algorithm>
#include <cstdlib>

#include "core/lv_obj_private.h"
#include "core/lv_obj_scroll_private.h"
#include "layouts/lv_layout.h"

namespace {

// Limits in milliseconds for the animation time, which otherwise follows from the distance.
constexpr uint32_t kScrollAnimMinMs = 200;
constexpr uint32_t kScrollAnimMaxMs = 400;

// One axis of an object's box: x (left to right) or y (top to bottom).
struct Axis {
    bool hor;

    int32_t start(const lv_area_t& a) const { return hor ? a.x1 : a.y1; }
    int32_t end(const lv_area_t& a) const { return hor ? a.x2 : a.y2; }
    // Areas include both end pixels, hence the + 1: from 10 to 19 is a size of 10, and the empty
    // area from 0 to -1 gives 0.
    int32_t size(const lv_area_t& a) const { return end(a) - start(a) + 1; }
    int32_t scroll(const lv_obj_t* obj) const { return hor ? obj->scroll_x : obj->scroll_y; }
    int32_t space_start(const lv_obj_t* obj) const {
        return hor ? lv_obj_get_style_space_left(obj, LV_PART_MAIN)
                   : lv_obj_get_style_space_top(obj, LV_PART_MAIN);
    }
    int32_t space_end(const lv_obj_t* obj) const {
        return hor ? lv_obj_get_style_space_right(obj, LV_PART_MAIN)
                   : lv_obj_get_style_space_bottom(obj, LV_PART_MAIN);
    }
    int32_t margin_end(const lv_obj_t* obj) const {
        return hor ? lv_obj_get_style_margin_right(obj, LV_PART_MAIN)
                   : lv_obj_get_style_margin_bottom(obj, LV_PART_MAIN);
    }
    lv_scroll_snap_t snap(const lv_obj_t* obj) const { return hor ? obj->scroll_snap_x : obj->scroll_snap_y; }
    // The directions that move the content towards the start (positive diff) and towards the end.
    lv_dir_t dir_to_start() const { return hor ? LV_DIR_LEFT : LV_DIR_TOP; }
    lv_dir_t dir_to_end() const { return hor ? LV_DIR_RIGHT : LV_DIR_BOTTOM; }
};

constexpr Axis kHor{true};
constexpr Axis kVer{false};

// Hidden children take no part in the extents and floating ones do not move with the content, so
// neither may stretch the scroll range or serve as a snap target.
bool counts_for_scroll(const lv_obj_t* child) {
    return !(child->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING));
}

// A handler answers by writing into self, which stays 0 if none does. Handlers run on each call,
// so obj cannot be const here.
int32_t self_size(lv_obj_t* obj, const Axis& axis) {
    lv_point_t self{0, 0};
    lv_obj_send_event(obj, LV_EVENT_GET_SELF_SIZE, &self);
    return axis.hor ? self.x : self.y;
}

// How much farther the content reaches past the end of the content box (negative: scrolled past it).
int32_t scroll_to_end(lv_obj_t* obj, const Axis& axis) {
    // LV_COORD_MIN stands for "no child counts"; skipping the subtraction leaves it the lowest
    // value, so the self size wins the final max.
    int32_t children = LV_COORD_MIN;
    for (const lv_obj_t* child : obj->children) {
        if (counts_for_scroll(child))
            children = std::max(children, axis.end(child->coords) + axis.margin_end(child));
    }
    // With the object ending at 99, an end space of 10 and the farthest child ending at 120, 120 -
    // 89 leaves 31 to scroll.
    if (children != LV_COORD_MIN) children -= axis.end(obj->coords) - axis.space_end(obj);
    const int32_t content = axis.size(obj->coords) - axis.space_start(obj) - axis.space_end(obj);
    // The self size does not shift with the scroll as the children's coordinates do, so the scroll
    // is taken off here: a self size of 150 in a content box of 80, scrolled by 20, leaves 50.
    const int32_t self = self_size(obj, axis) - content - axis.scroll(obj);
    return std::max(children, self);
}

// The animated value is the negated scroll position, not a step, so the step is v plus the current
// scroll: at scroll 30, v = -50 moves the content by -20 and the scroll becomes 50. The function
// also serves as the key by which lv_anim_get and lv_anim_delete find the animation of this axis.
void scroll_x_anim(void* obj, int32_t v) {
    lv::obj_scroll_by_raw(static_cast<lv_obj_t*>(obj), v + lv_obj_get_scroll_x(static_cast<lv_obj_t*>(obj)),
                          0);
}

void scroll_y_anim(void* obj, int32_t v) {
    lv::obj_scroll_by_raw(static_cast<lv_obj_t*>(obj), 0,
                          v + lv_obj_get_scroll_y(static_cast<lv_obj_t*>(obj)));
}

// A scroll animation that never stepped sent no movement, so it ends without SCROLL_END; nor does one that
// goes with its object.
void scroll_anim_deleted(lv_anim_t* a) {
    // Deletion covers an animation that ran to its end as well as one cut short by lv_anim_delete,
    // so both report SCROLL_END from here.
    auto* obj = static_cast<lv_obj_t*>(a->var);
    if (a->act_time > 0 && !obj->deleting) lv_obj_send_event(obj, LV_EVENT_SCROLL_END, nullptr);
}

// Builds the animation of one axis, lets SCROLL_BEGIN see (and edit) it, then starts it.
lv_result_t start_scroll_anim(lv_obj_t* obj, const Axis& axis, int32_t diff) {
    // The speed is half the display's resolution per second. At 480 pixels that is 240 per second:
    // 72 pixels take 300 ms, while 10 would take about 42 ms and are raised to 200.
    const int32_t res = axis.hor ? lv_display_get_horizontal_resolution(lv_obj_get_display(obj))
                                 : lv_display_get_vertical_resolution(lv_obj_get_display(obj));
    const int32_t now = axis.scroll(obj);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_deleted_cb(&a, scroll_anim_deleted);
    lv_anim_set_duration(
        &a, lv_anim_speed_clamped(static_cast<uint32_t>(res / 2), kScrollAnimMinMs, kScrollAnimMaxMs));
    lv_anim_set_values(&a, -now, -now + diff);
    lv_anim_set_exec_cb(&a, axis.hor ? scroll_x_anim : scroll_y_anim);
    lv_anim_set_path_cb(&a, lv_anim_path_ease_out);
    // The handlers get the address of the local animation, so their edits must come before
    // lv_anim_start copies it. On any result but LV_RESULT_OK the object may be gone: nothing is
    // started and the caller must not touch obj again.
    if (lv_obj_send_event(obj, LV_EVENT_SCROLL_BEGIN, &a) != LV_RESULT_OK) return LV_RESULT_INVALID;
    lv_anim_start(&a);
    return LV_RESULT_OK;
}

// Returns the movement, not the gap: with the goal at 50 and snap points at 30 and 60 the gaps are
// -20 and 10, so the result is -10. Without snapping it is 0, whereas LV_COORD_MAX says that
// snapping is on but no child qualifies; callers must test for it before moving.
int32_t snap_dist(const lv_obj_t* obj, const Axis& axis, int32_t min, int32_t max, int32_t ofs) {
    const lv_scroll_snap_t snap = axis.snap(obj);
    if (snap == LV_SCROLL_SNAP_NONE) return 0;
    const int32_t goal = lv::scroll_snap_coord(snap, axis.start(obj->coords) + axis.space_start(obj),
                                               axis.end(obj->coords) - axis.space_end(obj));
    int32_t best = LV_COORD_MAX;
    for (const lv_obj_t* child : obj->children) {
        if (!counts_for_scroll(child) || !(child->flags & LV_OBJ_FLAG_SNAPPABLE)) continue;
        const int32_t at =
            lv::scroll_snap_coord(snap, axis.start(child->coords), axis.end(child->coords)) + ofs;
        if (at < min || at > max) continue;
        const int32_t d = at - goal;
        // The strict comparison lets the earlier child win when two are equally near.
        if (std::abs(d) < std::abs(best)) best = d;
    }
    return best == LV_COORD_MAX ? LV_COORD_MAX : -best;
}

// The scroll of one axis of parent that shows area (already moved by pending, the parent's scrolls not yet
// applied): the least movement that brings it into the content box, never into empty space; with snapping,
// onto the snap goal instead.
int32_t scroll_into_view(lv_obj_t* parent, const Axis& axis, const lv_area_t& area, int32_t pending) {
    const int32_t box_start = axis.start(parent->coords) + axis.space_start(parent);
    const int32_t box_end = axis.end(parent->coords) - axis.space_end(parent);
    // Each difference is positive where the area sticks out of the box on that side. Box 10 to 109
    // and area 0 to 29 give 10 and -80: the content moves by 10, or by only 4 if the parent is
    // scrolled by 4.
    const int32_t start_diff = box_start - axis.start(area) - pending;
    const int32_t end_diff = axis.end(area) + pending - box_end;
    int32_t scroll = 0;
    // An area that sticks out on both sides, or that touches one edge exactly and overflows the
    // other, meets neither condition and stays where it is.
    if (start_diff > 0 && end_diff < 0) {
        scroll = std::min(start_diff, std::max(axis.scroll(parent), 0));
    } else if (end_diff > 0 && start_diff < 0) {
        scroll = -std::min(end_diff, std::max(scroll_to_end(parent, axis), 0));
    }
    const lv_scroll_snap_t snap = axis.snap(parent);
    if (snap != LV_SCROLL_SNAP_NONE) {
        const int32_t goal = lv::scroll_snap_coord(snap, box_start, box_end);
        const int32_t at = lv::scroll_snap_coord(snap, axis.start(area), axis.end(area)) + scroll;
        // The scroll found above cancels out: what remains is the goal minus the area's own snap
        // coordinate, whichever branch was taken.
        scroll += goal - at;
    }
    return scroll;
}

void scroll_area_into_view(const lv_area_t& area, lv_obj_t* child, lv_point_t* pending,
                           lv_anim_enable_t anim) {
    // A parent that cannot scroll is skipped with pending untouched, so the ancestors further up
    // still get their turn in lv_obj_scroll_to_view_recursive.
    lv_obj_t* parent = lv_obj_get_parent(child);
    if (!parent || !(parent->flags & LV_OBJ_FLAG_SCROLLABLE)) return;
    // With snapping the snap point of the child itself is the goal.
    const lv_area_t& area_x = parent->scroll_snap_x != LV_SCROLL_SNAP_NONE ? child->coords : area;
    const lv_area_t& area_y = parent->scroll_snap_y != LV_SCROLL_SNAP_NONE ? child->coords : area;
    int32_t dx = scroll_into_view(parent, kHor, area_x, pending->x);
    int32_t dy = scroll_into_view(parent, kVer, area_y, pending->y);
    // lv_obj_scroll_by returns early on a zero movement, so running animations are stopped here
    // even when the area is already in view; an old one could otherwise carry it out again.
    lv_anim_delete(parent, scroll_x_anim);
    lv_anim_delete(parent, scroll_y_anim);
    // A refused movement is zeroed before pending is updated, so the ancestors count only what the
    // parent is asked to move.
    const lv_dir_t dir = parent->scroll_dir;
    if ((!(dir & LV_DIR_LEFT) && dx < 0) || (!(dir & LV_DIR_RIGHT) && dx > 0)) dx = 0;
    if ((!(dir & LV_DIR_TOP) && dy < 0) || (!(dir & LV_DIR_BOTTOM) && dy > 0)) dy = 0;
    // An animated scroll has not moved the coordinates yet: the ancestors must account for it.
    if (anim == LV_ANIM_ON) {
        pending->x += dx;
        pending->y += dy;
    }
    // Without animation this moves child at once, and area, which refers to live coordinates,
    // moves along, so pending needs no share of it.
    lv_obj_scroll_by(parent, dx, dy, anim);
}

// Keeps the scroll of one axis within 0 ... the content's scroll range.
int32_t bounded_diff(lv_obj_t* obj, const Axis& axis, int32_t diff) {
    // An axis that is not asked to move is not pulled back into range either.
    if (diff == 0) return 0;
    // The bounds are applied to the negated scroll, where 0 is the start and -range the end.
    // Scroll 30 with 50 left gives a range of 80: a diff of -100 aims at -130, is held at -80 and
    // becomes -50; a diff of 100 is held at 0 and becomes 30.
    const int32_t now = -axis.scroll(obj);
    int32_t target = std::min(now + diff, 0);
    const int32_t range = std::max(axis.scroll(obj) + scroll_to_end(obj, axis), 0);
    target = std::max(target, -range);
    return target - now;
}

bool scrollbar_shown(const lv_obj_t* obj, const Axis& axis, int32_t to_start, int32_t to_end,
                     const lv_indev_t* scroller) {
    // The direction is tested before the mode, so even LV_SCROLLBAR_MODE_ON shows no bar on an
    // axis that scroll_dir leaves out. ACTIVE also needs the device to be scrolling along this
    // very axis.
    if (!(obj->scroll_dir & (axis.hor ? LV_DIR_HOR : LV_DIR_VER))) return false;
    switch (obj->scrollbar_mode) {
        case LV_SCROLLBAR_MODE_ON:
            return true;
        case LV_SCROLLBAR_MODE_AUTO:
            return to_start > 0 || to_end > 0;
        case LV_SCROLLBAR_MODE_ACTIVE:
            return scroller && lv_indev_get_scroll_dir(scroller) == (axis.hor ? LV_DIR_HOR : LV_DIR_VER);
        default:
            return false;
    }
}

// The bar along one axis: its length follows the visible share of the content, its place the scroll.
void scrollbar_along(const lv_obj_t* obj, const Axis& axis, int32_t to_start, int32_t to_end,
                     int32_t cross_space, lv_area_t* bar) {
    // Ten units at 160 dpi, scaled to the display; the 80 rounds to the nearest pixel, so 130 dpi
    // gives 1380 / 160 = 8.
    const int32_t min_size = (10 * lv_display_get_dpi(lv_obj_get_display(obj)) + 80) / 160;
    const int32_t space_start = axis.hor ? lv_obj_get_style_pad_left(obj, LV_PART_SCROLLBAR)
                                         : lv_obj_get_style_pad_top(obj, LV_PART_SCROLLBAR);
    const int32_t space_end = axis.hor ? lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR)
                                       : lv_obj_get_style_pad_bottom(obj, LV_PART_SCROLLBAR);
    const int32_t size = axis.size(obj->coords);
    // 64-bit: content far out of view must not overflow the bar's arithmetic.
    const int64_t content = int64_t{size} + to_start + to_end;
    const int32_t track = size - space_start - space_end - cross_space;
    int32_t first = axis.start(obj->coords) + space_start;
    int32_t last = first + track - 1;
    const int64_t scrollable = content - size;
    // With nothing to scroll the bar keeps the whole track. Otherwise, with size and track 100 and
    // 50 hidden on each side, the content is 200, the length 50, the rest 50 and the offset 50 -
    // 50 * 50 / 100 = 25.
    if (content > 0 && scrollable > 0) {
        const auto shown = static_cast<int32_t>(track * int64_t{size} / content);
        // The track caps the minimum length, so the bar of a very small object does not outgrow
        // its track.
        const int32_t length = std::min(std::max(shown, min_size), track);
        const int32_t rest = track - length;
        // Scrolled past an end (elastic), the bar stays at that end of the track.
        const int64_t offset = rest - int64_t{rest} * to_end / scrollable;
        first += static_cast<int32_t>(std::clamp<int64_t>(offset, 0, rest));
        last = first + length - 1;
    }
    if (axis.hor) {
        bar->x1 = first;
        bar->x2 = last;
    } else {
        bar->y1 = first;
        bar->y2 = last;
    }
}

// If several devices scroll the same object, the first one found decides the direction that ACTIVE
// mode goes by.
const lv_indev_t* indev_scrolling(const lv_obj_t* obj) {
    for (lv_indev_t* indev = lv_indev_get_next(nullptr); indev; indev = lv_indev_get_next(indev)) {
        if (lv_indev_get_scroll_obj(indev) == obj) return indev;
    }
    return nullptr;
}

}  // namespace

namespace lv {

lv_result_t obj_scroll_by_raw(lv_obj_t* obj, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return LV_RESULT_OK;
    // Invalidated before and after the move, so that the old and the new picture are both covered.
    // The SCROLL handlers run in between; unless they leave LV_RESULT_OK the object may be gone
    // and is not touched again.
    lv_obj_invalidate(obj);
    // The scroll and the children's coordinates must change together by the same amount, since
    // bounded_diff adds the scroll to a distance read from those coordinates.
    obj->scroll_x -= dx;
    obj->scroll_y -= dy;
    for (lv_obj_t* child : obj->children) {
        // Hidden children are moved as well, so they are in the right place when shown again.
        if (!(child->flags & LV_OBJ_FLAG_FLOATING)) move_subtree(child, dx, dy);
    }
    if (lv_obj_send_event(obj, LV_EVENT_SCROLL, nullptr) != LV_RESULT_OK) return LV_RESULT_INVALID;
    lv_obj_invalidate(obj);
    return LV_RESULT_OK;
}

void obj_scroll_by_key(lv_obj_t* obj, uint32_t key) {
    // The targets are clamped by lv_obj_scroll_to_x and lv_obj_scroll_to_y, so a key pressed near
    // an end moves only what is left. A size below 4 gives a step of 0.
    const int32_t step_x = lv_obj_get_width(obj) / 4;
    const int32_t step_y = lv_obj_get_height(obj) / 4;
    // Left and right scroll vertically when the object cannot scroll horizontally.
    const bool hor = (obj->scroll_dir & LV_DIR_HOR) &&
                     (lv_obj_get_scroll_left(obj) > 0 || lv_obj_get_scroll_right(obj) > 0);
    switch (key) {
        case LV_KEY_DOWN:
            lv_obj_scroll_to_y(obj, obj->scroll_y + step_y, LV_ANIM_OFF);
            break;
        case LV_KEY_UP:
            lv_obj_scroll_to_y(obj, obj->scroll_y - step_y, LV_ANIM_OFF);
            break;
        case LV_KEY_RIGHT:
            if (hor) {
                lv_obj_scroll_to_x(obj, obj->scroll_x + step_x, LV_ANIM_OFF);
            } else {
                lv_obj_scroll_to_y(obj, obj->scroll_y + step_y, LV_ANIM_OFF);
            }
            break;
        case LV_KEY_LEFT:
            if (hor) {
                lv_obj_scroll_to_x(obj, obj->scroll_x - step_x, LV_ANIM_OFF);
            } else {
                lv_obj_scroll_to_y(obj, obj->scroll_y - step_y, LV_ANIM_OFF);
            }
            break;
        default:
            break;
    }
}

int32_t scroll_snap_dist_x(const lv_obj_t* obj, int32_t min, int32_t max, int32_t ofs) {
    return snap_dist(obj, kHor, min, max, ofs);
}

int32_t scroll_snap_dist_y(const lv_obj_t* obj, int32_t min, int32_t max, int32_t ofs) {
    return snap_dist(obj, kVer, min, max, ofs);
}

bool snap_point_beyond(const lv_obj_t* obj, bool hor, bool after) {
    const Axis& axis = hor ? kHor : kVer;
    const lv_scroll_snap_t snap = axis.snap(obj);
    if (snap == LV_SCROLL_SNAP_NONE) return false;
    const int32_t goal = lv::scroll_snap_coord(snap, axis.start(obj->coords) + axis.space_start(obj),
                                               axis.end(obj->coords) - axis.space_end(obj));
    // The limits leave out the goal itself, so a child already resting on the snap point does not
    // count as lying beyond it.
    return after ? snap_dist(obj, axis, goal + 1, LV_COORD_MAX, 0) != LV_COORD_MAX
                 : snap_dist(obj, axis, LV_COORD_MIN, goal - 1, 0) != LV_COORD_MAX;
}

void obj_draw_scrollbars(lv_obj_t* obj, lv_layer_t* layer) {
    if (obj->scrollbar_mode == LV_SCROLLBAR_MODE_OFF || !(obj->flags & LV_OBJ_FLAG_SCROLLABLE)) return;
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_SCROLLBAR, &dsc);
    // Nothing to see (a label, an object without the theme's scrollbar): the extents need not be measured.
    const bool shows = dsc.bg_opa > LV_OPA_MIN || (dsc.border_width > 0 && dsc.border_opa > LV_OPA_MIN) ||
                       (dsc.outline_width > 0 && dsc.outline_opa > LV_OPA_MIN) ||
                       ((dsc.shadow_width > 0 || dsc.shadow_spread > 0) && dsc.shadow_opa > LV_OPA_MIN);
    if (!shows) return;
    lv_area_t hor;
    lv_area_t ver;
    // An axis without a bar comes back as an empty area with x2 below x1, which is what the tests
    // below look for.
    lv_obj_get_scrollbar_area(obj, &hor, &ver);
    if (hor.x2 < hor.x1 && ver.x2 < ver.x1) return;
    if (hor.x2 >= hor.x1) lv_draw_rect(layer, &dsc, &hor);
    if (ver.x2 >= ver.x1) lv_draw_rect(layer, &dsc, &ver);
}

// The centre of 0 to 99 is 50 and that of 10 to 20 is 15. Box and child go through the same
// formula, so equal sizes line up exactly. LV_SCROLL_SNAP_NONE would also yield the centre; the
// callers here rule it out first.
int32_t scroll_snap_coord(lv_scroll_snap_t snap, int32_t start, int32_t end) {
    switch (snap) {
        case LV_SCROLL_SNAP_START:
            return start;
        case LV_SCROLL_SNAP_END:
            return end;
        default:
            return start + (end - start + 1) / 2;
    }
}

// Applies the same conditions as snap_dist, so the count agrees with the children considered
// there.
int32_t snappable_child_count(const lv_obj_t* obj) {
    return static_cast<int32_t>(std::count_if(
        obj->children.begin(), obj->children.end(),
        [](const lv_obj_t* c) { return counts_for_scroll(c) && (c->flags & LV_OBJ_FLAG_SNAPPABLE); }));
}

}  // namespace lv

extern "C" {

void lv_obj_set_scrollbar_mode(lv_obj_t* obj, lv_scrollbar_mode_t mode) {
    if (obj->scrollbar_mode == mode) return;
    obj->scrollbar_mode = mode;
    lv_obj_invalidate(obj);
}

// The directions are consulted for the left and right keys, the scroll into view and the bars.
// lv_obj_scroll_by does not look at them, so code can still move the content along an axis left
// out here.
void lv_obj_set_scroll_dir(lv_obj_t* obj, lv_dir_t dir) {
    obj->scroll_dir = dir;
}

// Setting the alignment moves nothing; lv_obj_update_snap brings the content onto the snap point.
void lv_obj_set_scroll_snap_x(lv_obj_t* obj, lv_scroll_snap_t align) {
    obj->scroll_snap_x = align;
}

void lv_obj_set_scroll_snap_y(lv_obj_t* obj, lv_scroll_snap_t align) {
    obj->scroll_snap_y = align;
}

lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t* obj) {
    return obj->scrollbar_mode;
}

lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t* obj) {
    return obj->scroll_dir;
}

lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t* obj) {
    return obj->scroll_snap_x;
}

lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t* obj) {
    return obj->scroll_snap_y;
}

// Positive once the content has moved to the left, negative while it is pulled past its start.
int32_t lv_obj_get_scroll_x(const lv_obj_t* obj) {
    return obj->scroll_x;
}

int32_t lv_obj_get_scroll_y(const lv_obj_t* obj) {
    return obj->scroll_y;
}

int32_t lv_obj_get_scroll_top(lv_obj_t* obj) {
    return obj->scroll_y;
}

// Measured anew on each call by walking the children and sending GET_SELF_SIZE, so keep the result
// rather than asking twice. Negative when the content ends before the content box does.
int32_t lv_obj_get_scroll_bottom(lv_obj_t* obj) {
    return scroll_to_end(obj, kVer);
}

int32_t lv_obj_get_scroll_left(lv_obj_t* obj) {
    return obj->scroll_x;
}

int32_t lv_obj_get_scroll_right(lv_obj_t* obj) {
    return scroll_to_end(obj, kHor);
}

void lv_obj_get_scroll_end(lv_obj_t* obj, lv_point_t* end) {
    // The animations run on the negated scroll, so their end value is negated back: -80 means the
    // scroll will be 80. An axis without an animation reports where it is now.
    const lv_anim_t* ax = lv_anim_get(obj, scroll_x_anim);
    const lv_anim_t* ay = lv_anim_get(obj, scroll_y_anim);
    end->x = ax ? -ax->end_value : obj->scroll_x;
    end->y = ay ? -ay->end_value : obj->scroll_y;
}

// Applies no bounds; lv_obj_scroll_by_bounded does that before calling here. An animated diagonal
// scroll consists of two animations, each with its own SCROLL_BEGIN.
void lv_obj_scroll_by(lv_obj_t* obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en) {
    if (dx == 0 && dy == 0) return;
    if (anim_en == LV_ANIM_ON) {
        // If the first SCROLL_BEGIN fails, the object may be gone, so the second axis is not
        // tried.
        if (dx != 0 && start_scroll_anim(obj, kHor, dx) != LV_RESULT_OK) return;
        if (dy != 0) start_scroll_anim(obj, kVer, dy);
        return;
    }
    // Deleting first lets the SCROLL_END of an interrupted animation arrive before the new
    // SCROLL_BEGIN, and keeps the old animation from moving the content again after the jump.
    lv_anim_delete(obj, scroll_y_anim);
    lv_anim_delete(obj, scroll_x_anim);
    if (lv_obj_send_event(obj, LV_EVENT_SCROLL_BEGIN, nullptr) != LV_RESULT_OK) return;
    if (lv::obj_scroll_by_raw(obj, dx, dy) != LV_RESULT_OK) return;
    lv_obj_send_event(obj, LV_EVENT_SCROLL_END, nullptr);
}

void lv_obj_scroll_by_bounded(lv_obj_t* obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en) {
    if (dx == 0 && dy == 0) return;
    // The bounds rest on the children's coordinates, which a pending layout could still change. If
    // bounding leaves both movements at 0, lv_obj_scroll_by sends no events.
    lv_obj_update_layout(obj);
    dx = bounded_diff(obj, kHor, dx);
    dy = bounded_diff(obj, kVer, dy);
    lv_obj_scroll_by(obj, dx, dy, anim_en);
}

void lv_obj_scroll_to(lv_obj_t* obj, int32_t x, int32_t y, lv_anim_enable_t anim_en) {
    lv_obj_scroll_to_x(obj, x, anim_en);
    lv_obj_scroll_to_y(obj, y, anim_en);
}

void lv_obj_scroll_to_x(lv_obj_t* obj, int32_t x, lv_anim_enable_t anim_en) {
    // Stopped before the difference is taken, so the animation cannot move on from the position it
    // is based on. A target of 80 at scroll 30 gives -50, which moves the content to the left.
    lv_anim_delete(obj, scroll_x_anim);
    lv_obj_scroll_by_bounded(obj, obj->scroll_x - x, 0, anim_en);
}

void lv_obj_scroll_to_y(lv_obj_t* obj, int32_t y, lv_anim_enable_t anim_en) {
    lv_anim_delete(obj, scroll_y_anim);
    lv_obj_scroll_by_bounded(obj, 0, obj->scroll_y - y, anim_en);
}

// Scrolls the direct parent only; if that parent is itself out of view, use the recursive form.
void lv_obj_scroll_to_view(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    lv_obj_update_layout(obj);
    lv_point_t pending{0, 0};
    scroll_area_into_view(obj->coords, obj, &pending, anim_en);
}

void lv_obj_scroll_to_view_recursive(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    lv_obj_update_layout(obj);
    lv_point_t pending{0, 0};
    // The climb goes from the inner parent outwards, always with the area of obj itself. pending
    // carries animated movements that are not in its coordinates yet: after -40 from the parent,
    // the grandparent treats the area as lying 40 closer to the start. The top object has no
    // parent to scroll it and ends the loop.
    for (lv_obj_t* child = obj; child && child->parent; child = child->parent) {
        scroll_area_into_view(obj->coords, child, &pending, anim_en);
    }
}

// True only while an input device scrolls the object; a scroll animation alone does not count.
bool lv_obj_is_scrolling(const lv_obj_t* obj) {
    return indev_scrolling(obj) != nullptr;
}

void lv_obj_update_snap(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    lv_obj_update_layout(obj);
    int32_t dx = lv::scroll_snap_dist_x(obj, LV_COORD_MIN, LV_COORD_MAX, 0);
    int32_t dy = lv::scroll_snap_dist_y(obj, LV_COORD_MIN, LV_COORD_MAX, 0);
    // LV_COORD_MAX means that no child can be snapped to, and must not be taken for a distance.
    if (dx == LV_COORD_MAX) dx = 0;
    if (dy == LV_COORD_MAX) dy = 0;
    // The unbounded scroll is used, so the first or last child can reach the snap point even if
    // empty space then shows beside it.
    lv_obj_scroll_by(obj, dx, dy, anim_en);
}

void lv_obj_readjust_scroll(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    // With snapping the content may rest scrolled in.
    if (obj->scroll_snap_y == LV_SCROLL_SNAP_NONE) {
        const int32_t top = lv_obj_get_scroll_top(obj);
        const int32_t bottom = lv_obj_get_scroll_bottom(obj);
        // Closes the gap left at the end when the content has shrunk: top 40 and bottom -25 move
        // it by 25. With top 10 it moves by 10 only, so no gap opens at the start instead.
        if (bottom < 0 && top > 0) lv_obj_scroll_by(obj, 0, std::min(top, -bottom), anim_en);
    }
    if (obj->scroll_snap_x == LV_SCROLL_SNAP_NONE) {
        const int32_t left = lv_obj_get_scroll_left(obj);
        const int32_t right = lv_obj_get_scroll_right(obj);
        if (right < 0 && left > 0) lv_obj_scroll_by(obj, std::min(left, -right), 0, anim_en);
    }
}

void lv_obj_get_scrollbar_area(lv_obj_t* obj, lv_area_t* hor, lv_area_t* ver) {
    *hor = {0, 0, -1, -1};
    *ver = {0, 0, -1, -1};
    // Only an object that can scroll shows where it is scrolled to.
    if (obj->scrollbar_mode == LV_SCROLLBAR_MODE_OFF || !(obj->flags & LV_OBJ_FLAG_SCROLLABLE)) return;
    const lv_indev_t* scroller = indev_scrolling(obj);
    if (obj->scrollbar_mode == LV_SCROLLBAR_MODE_ACTIVE && !scroller) return;
    if (lv_obj_get_style_bg_opa(obj, LV_PART_SCROLLBAR) < LV_OPA_MIN &&
        lv_obj_get_style_border_opa(obj, LV_PART_SCROLLBAR) < LV_OPA_MIN) {
        return;
    }
    const int32_t top = lv_obj_get_scroll_top(obj);
    const int32_t bottom = lv_obj_get_scroll_bottom(obj);
    const int32_t left = lv_obj_get_scroll_left(obj);
    const int32_t right = lv_obj_get_scroll_right(obj);
    // Both answers are needed before either bar is laid out, because each is shortened by the
    // other's thickness to keep the corner free.
    const bool ver_shown = scrollbar_shown(obj, kVer, top, bottom, scroller);
    const bool hor_shown = scrollbar_shown(obj, kHor, left, right, scroller);
    const int32_t thickness = lv_obj_get_style_width(obj, LV_PART_SCROLLBAR);
    if (ver_shown) {
        // Only the position across the bar is set here, at the right edge; scrollbar_along fills
        // in y1 and y2.
        ver->x2 = obj->coords.x2 - lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
        ver->x1 = ver->x2 - thickness + 1;
        scrollbar_along(obj, kVer, top, bottom, hor_shown ? thickness : 0, ver);
    }
    if (hor_shown) {
        hor->y2 = obj->coords.y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_SCROLLBAR);
        hor->y1 = hor->y2 - thickness + 1;
        scrollbar_along(obj, kHor, left, right, ver_shown ? thickness : 0, hor);
    }
}

// Takes in the whole object, so the place of a bar that has just vanished is redrawn too.
void lv_obj_scrollbar_invalidate(lv_obj_t* obj) {
    lv_obj_invalidate(obj);
}

}  // extern "C"
