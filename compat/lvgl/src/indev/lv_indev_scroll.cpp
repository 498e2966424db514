#include <cstdlib>

#include "core/lv_obj_private.h"
#include "core/lv_obj_scroll_private.h"
#include "indev/lv_indev_private.h"

namespace {

// Beyond the content's edge an elastic object follows a quarter of the movement.
constexpr int32_t kElasticSlowness = 4;

struct Extents {
    int32_t to_start;  // how far the object can still scroll towards its start (top / left)
    int32_t to_end;
};

Extents extents(lv_obj_t* obj, bool hor) {
    if (hor) return {lv_obj_get_scroll_left(obj), lv_obj_get_scroll_right(obj)};
    return {lv_obj_get_scroll_top(obj), lv_obj_get_scroll_bottom(obj)};
}

lv_scroll_snap_t snap_of(const lv_obj_t* obj, bool hor) {
    return hor ? obj->scroll_snap_x : obj->scroll_snap_y;
}

// The movement the content follows: slowed past an edge when elastic, else stopped at the edge. A snapping
// object is not slowed while a snap point lies ahead in the movement's direction (its first and last
// children may sit past the edges at their snap points).
int32_t elastic_diff(lv_obj_t* obj, int32_t diff, Extents e, bool hor) {
    if (!(obj->flags & LV_OBJ_FLAG_SCROLL_ELASTIC)) {
        if (e.to_end + diff < 0) diff = -e.to_end;
        if (e.to_start - diff < 0) diff = e.to_start;
        return diff;
    }
    const bool past_end = e.to_end < 0;
    const bool past_start = !past_end && e.to_start < 0;
    if (!past_end && !past_start) return diff;
    // Moving the content back (diff < 0) brings the snap points after the goal onto it.
    if (diff != 0 && lv::snap_point_beyond(obj, hor, diff < 0)) return diff;
    if (diff < 0) diff -= kElasticSlowness / 2;
    if (diff > 0) diff += kElasticSlowness / 2;
    return diff / kElasticSlowness;
}

bool chains(const lv_obj_t* obj, bool hor) {
    return obj->flags & (hor ? LV_OBJ_FLAG_SCROLL_CHAIN_HOR : LV_OBJ_FLAG_SCROLL_CHAIN_VER);
}

// From the pressed object upward: the first object that can scroll the way the finger moved by at least the
// scroll limit, or the last object that could at least show the elastic effect on that axis.
lv_obj_t* find_scroll_obj(lv_indev_t* indev) {
    indev->scroll_sum.x += indev->vect.x;
    indev->scroll_sum.y += indev->vect.y;
    const lv_point_t sum = indev->scroll_sum;
    const int32_t limit = indev->scroll_limit;
    const bool hor = std::abs(sum.x) > std::abs(sum.y);
    const int32_t moved = hor ? sum.x : sum.y;
    lv_obj_t* candidate = nullptr;
    for (lv_obj_t* obj = indev->act_obj; obj; obj = obj->parent) {
        if (obj->flags & LV_OBJ_FLAG_SCROLLABLE) {
            const lv_dir_t dir = obj->scroll_dir;
            // A positive movement shows more of the start side.
            const bool to_start_allowed = dir & (hor ? LV_DIR_LEFT : LV_DIR_TOP);
            const bool to_end_allowed = dir & (hor ? LV_DIR_RIGHT : LV_DIR_BOTTOM);
            const Extents e = extents(obj, hor);
            const bool content =
                e.to_start > 0 || e.to_end > 0 ||
                (snap_of(obj, hor) != LV_SCROLL_SNAP_NONE && lv::snappable_child_count(obj) >= 2);
            const bool wants = (to_start_allowed && moved >= limit) || (to_end_allowed && moved <= -limit);
            if (content && wants) candidate = obj;
            if ((to_start_allowed && e.to_start > 0 && moved >= limit) ||
                (to_end_allowed && e.to_end > 0 && moved <= -limit)) {
                candidate = obj;
                break;
            }
        }
        if (!chains(obj, hor)) break;
    }
    if (candidate) {
        indev->scroll_dir = hor ? LV_DIR_HOR : LV_DIR_VER;
        indev->scroll_obj = candidate;
        indev->scroll_sum = {0, 0};
    }
    return candidate;
}

// The distance a throw of vect travels while it decays by the scroll throw per step.
int32_t throw_distance(int32_t v, int32_t decay_pct) {
    int32_t move = 0;
    while (v != 0) {
        move += v;
        v = v * (100 - decay_pct) / 100;
    }
    return move;
}

// One step of the throw along its axis: momentum without snapping, else one animated scroll to a snap point.
void throw_axis(lv_indev_t* indev, lv_obj_t* obj, bool hor) {
    int32_t& v = hor ? indev->scroll_throw_vect.x : indev->scroll_throw_vect.y;
    if (snap_of(obj, hor) == LV_SCROLL_SNAP_NONE) {
        v = v * (100 - indev->scroll_throw) / 100;
        v = elastic_diff(obj, v, extents(obj, hor), hor);
        // One scroll from the drag's SCROLL_BEGIN to the throw's SCROLL_END: the steps only move.
        lv::obj_scroll_by_raw(obj, hor ? v : 0, hor ? 0 : v);
        return;
    }
    const int32_t predicted = throw_distance(v, indev->scroll_throw);
    v = 0;
    const int32_t dist = hor ? lv::scroll_snap_dist_x(obj, LV_COORD_MIN, LV_COORD_MAX, predicted)
                             : lv::scroll_snap_dist_y(obj, LV_COORD_MIN, LV_COORD_MAX, predicted);
    if (dist == LV_COORD_MAX) return;
    lv_obj_scroll_by(obj, hor ? predicted + dist : 0, hor ? 0 : predicted + dist, LV_ANIM_ON);
}

// An object without snapping that rests scrolled past an edge goes back, animated.
void return_into_range(lv_obj_t* obj, bool hor) {
    if (snap_of(obj, hor) != LV_SCROLL_SNAP_NONE) return;
    const Extents e = extents(obj, hor);
    if (e.to_start <= 0 && e.to_end <= 0) return;
    int32_t back = 0;
    if (e.to_start < 0) {
        back = e.to_start;
    } else if (e.to_end < 0) {
        back = -e.to_end;
    }
    if (back != 0) lv_obj_scroll_by(obj, hor ? back : 0, hor ? 0 : back, LV_ANIM_ON);
}

}  // namespace

namespace lv {

void indev_scroll_handler(lv_indev_t* indev) {
    if (indev->vect.x == 0 && indev->vect.y == 0) return;
    lv_obj_t* obj = indev->scroll_obj;
    if (!obj) {
        obj = find_scroll_obj(indev);
        if (!obj) return;
        // From now on the press is a scroll: no more clicks or long presses.
        if (indev->act_obj) lv_obj_remove_state(indev->act_obj, LV_STATE_PRESSED);
        if (lv_obj_send_event(obj, LV_EVENT_SCROLL_BEGIN, nullptr) != LV_RESULT_OK || indev->reset_query)
            return;
    }
    const bool hor = indev->scroll_dir == LV_DIR_HOR;
    int32_t diff = elastic_diff(obj, hor ? indev->vect.x : indev->vect.y, extents(obj, hor), hor);
    const lv_dir_t dir = obj->scroll_dir;
    if ((diff > 0 && !(dir & (hor ? LV_DIR_LEFT : LV_DIR_TOP))) ||
        (diff < 0 && !(dir & (hor ? LV_DIR_RIGHT : LV_DIR_BOTTOM)))) {
        diff = 0;
    }
    obj_scroll_by_raw(obj, hor ? diff : 0, hor ? 0 : diff);
}

void indev_scroll_throw_handler(lv_indev_t* indev) {
    lv_obj_t* obj = indev->scroll_obj;
    if (!obj || indev->scroll_dir == LV_DIR_NONE) return;
    if (!(obj->flags & LV_OBJ_FLAG_SCROLL_MOMENTUM)) indev->scroll_throw_vect = {0, 0};
    const bool hor = indev->scroll_dir == LV_DIR_HOR;
    (hor ? indev->scroll_throw_vect.y : indev->scroll_throw_vect.x) = 0;
    throw_axis(indev, obj, hor);
    if (indev->reset_query || indev->scroll_obj != obj) return;
    if (indev->scroll_throw_vect.x != 0 || indev->scroll_throw_vect.y != 0) return;
    return_into_range(obj, false);
    return_into_range(obj, true);
    if (lv_obj_send_event(obj, LV_EVENT_SCROLL_END, indev) != LV_RESULT_OK || indev->scroll_obj != obj)
        return;
    indev->scroll_dir = LV_DIR_NONE;
    indev->scroll_obj = nullptr;
}

}  // namespace lv
