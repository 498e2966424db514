/*
 * Brings the objects of a screen to their final coordinates. lv_obj_update_layout walks the tree
 * from the screen down: each object gets its size and position before its children, then flex
 * places those children, and sizes taken from the content are worked out again on the way back up.
 * Rounds repeat while something still moves, up to 16 per call. The record behind pass() is shared
 * by all steps: they note moves and size changes in it, and the events for these go out after each
 * round, not in the middle of the walk.
 */
#include "layouts/lv_layout.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "core/lv_obj_private.h"
#include "display/lv_display_private.h"

namespace {

// Queued by lv::set_coords. The area is the one before the change, which LV_EVENT_SIZE_CHANGED
// carries as its parameter.
struct SizeChange {
    lv_obj_t* obj;
    lv_area_t old;
};

struct PassState {
    bool running = false;
    // Cleared before each round; still false afterwards means that nothing moved and the layout
    // has settled.
    bool changed = false;
    // Not reset between rounds: layout_obj only compares the count before and after the flex step.
    uint32_t moves = 0;  // objects moved or resized so far
    std::vector<SizeChange> size_changes;
    std::vector<lv_obj_t*> layout_changes;  // containers whose layout moved a child
};

PassState& pass() {
    static PassState state;
    return state;
}

bool is_content(int32_t v) {
    return v == LV_SIZE_CONTENT;
}

int32_t width_of(const lv_obj_t* obj) {
    return lv_area_get_width(&obj->coords);
}

int32_t height_of(const lv_obj_t* obj) {
    return lv_area_get_height(&obj->coords);
}

bool aligned_to_left(lv_align_t align) {
    return align == LV_ALIGN_DEFAULT || align == LV_ALIGN_TOP_LEFT || align == LV_ALIGN_BOTTOM_LEFT ||
           align == LV_ALIGN_LEFT_MID;
}

bool aligned_to_top(lv_align_t align) {
    return align == LV_ALIGN_DEFAULT || align == LV_ALIGN_TOP_LEFT || align == LV_ALIGN_TOP_MID ||
           align == LV_ALIGN_TOP_RIGHT;
}

// LV_SIZE_CONTENT: the farthest child edge (children placed from the start edge), or the width of a child
// placed otherwise when its offset is 0; at least the object's own content.
int32_t content_size(lv_obj_t* obj, bool horizontal) {
    // Stays 0 by 0 unless a handler of the event fills in a size, so a plain object contributes
    // only its spaces.
    lv_point_t self{0, 0};
    lv_obj_send_event(obj, LV_EVENT_GET_SELF_SIZE, &self);
    const int32_t lead = horizontal ? lv_obj_get_style_space_left(obj, LV_PART_MAIN)
                                    : lv_obj_get_style_space_top(obj, LV_PART_MAIN);
    const int32_t trail = horizontal ? lv_obj_get_style_space_right(obj, LV_PART_MAIN)
                                     : lv_obj_get_style_space_bottom(obj, LV_PART_MAIN);
    // INT32_MIN stands for "no child counted", which a real edge of 0 or less could not express.
    int32_t extent = INT32_MIN;
    for (const lv_obj_t* child : obj->children) {
        if (child->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING)) continue;
        const auto align = lv_obj_get_style_align(child, LV_PART_MAIN);
        const bool from_start = horizontal ? aligned_to_left(align) : aligned_to_top(align);
        if (lv::is_layout_positioned(child) || from_start) {
            // Coordinates are absolute and already shifted by scrolling, so the scroll offset is
            // added back; otherwise the size would change while scrolling. With the object at x1 =
            // 100, scroll_x = 20 and a child ending at x2 = 149, the edge is 149 + 20 - 100 + 1 =
            // 70. The leading space is already inside this distance, so only the trailing one is
            // added at the end.
            const int32_t edge = horizontal ? child->coords.x2 + obj->scroll_x - obj->coords.x1 + 1 +
                                                  lv_obj_get_style_margin_right(child, LV_PART_MAIN)
                                            : child->coords.y2 + obj->scroll_y - obj->coords.y1 + 1 +
                                                  lv_obj_get_style_margin_bottom(child, LV_PART_MAIN);
            extent = std::max(extent, edge);
        } else if ((horizontal ? lv_obj_get_style_x(child, LV_PART_MAIN)
                               : lv_obj_get_style_y(child, LV_PART_MAIN)) == 0) {
            // The position of such a child depends on the size being computed here, so only its
            // own extent counts: 40 px wide with a leading space of 5 gives 45.
            extent = std::max(extent, (horizontal ? width_of(child) : height_of(child)) + lead);
        }
    }
    const int32_t own = (horizontal ? self.x : self.y) + lead + trail;
    return extent == INT32_MIN ? own : std::max(extent + trail, own);
}

// One axis of the size rules: px, a percentage of the parent's content, or the content.
int32_t resolve_size(lv_obj_t* obj, bool horizontal) {
    // The parent must exist; refresh_size handles the screen itself. Percentages rely on the
    // parent already having its size, which the top-down walk of layout_obj provides.
    const lv_obj_t* parent = obj->parent;
    const int32_t style =
        horizontal ? lv_obj_get_style_width(obj, LV_PART_MAIN) : lv_obj_get_style_height(obj, LV_PART_MAIN);
    const int32_t parent_content =
        horizontal ? lv_obj_get_content_width(parent) : lv_obj_get_content_height(parent);
    int32_t size = style;
    if (is_content(style)) {
        size = content_size(obj, horizontal);
    } else if (lv::is_pct(style)) {
        // A parent axis set by a layout does not come from the children, so there a percentage can
        // be used even if the style says content.
        const int32_t parent_style = horizontal ? lv_obj_get_style_width(parent, LV_PART_MAIN)
                                                : lv_obj_get_style_height(parent, LV_PART_MAIN);
        const bool parent_by_layout = horizontal ? parent->w_layout : parent->h_layout;
        if (is_content(parent_style) && !parent_by_layout) {
            // The parent sizes itself from its children: a percentage would be circular.
            size = horizontal ? lv_obj_get_style_space_left(obj, LV_PART_MAIN) +
                                    lv_obj_get_style_space_right(obj, LV_PART_MAIN)
                              : lv_obj_get_style_space_top(obj, LV_PART_MAIN) +
                                    lv_obj_get_style_space_bottom(obj, LV_PART_MAIN);
        } else {
            const int32_t margins = horizontal ? lv_obj_get_style_margin_left(obj, LV_PART_MAIN) +
                                                     lv_obj_get_style_margin_right(obj, LV_PART_MAIN)
                                               : lv_obj_get_style_margin_top(obj, LV_PART_MAIN) +
                                                     lv_obj_get_style_margin_bottom(obj, LV_PART_MAIN);
            // The margins come out of the share: 50 % of a 200 px content with margins of 5 on
            // both sides gives 100 - 10 = 90.
            size = lv_pct_to_px(style, parent_content) - margins;
        }
    }
    const int32_t min = lv_pct_to_px(horizontal ? lv_obj_get_style_min_width(obj, LV_PART_MAIN)
                                                : lv_obj_get_style_min_height(obj, LV_PART_MAIN),
                                     parent_content);
    const int32_t max = lv_pct_to_px(horizontal ? lv_obj_get_style_max_width(obj, LV_PART_MAIN)
                                                : lv_obj_get_style_max_height(obj, LV_PART_MAIN),
                                     parent_content);
    // The minimum is applied last and wins a conflict: 300 with a maximum of 200 and a minimum of
    // 250 ends as 250.
    return std::max(std::min(size, max), min);
}

// An object without a parent is a screen and covers its whole display; without a display it keeps
// its coordinates.
void refresh_size(lv_obj_t* obj) {
    if (!obj->parent) {
        lv_display_t* disp = obj->display;
        if (!disp) return;
        lv::set_coords(obj, {0, 0, lv_display_get_horizontal_resolution(disp) - 1,
                             lv_display_get_vertical_resolution(disp) - 1});
        return;
    }
    // A width or height under the control of a layout is kept as it is; resolving it from the
    // style would undo the layout's result in each round.
    const int32_t w = obj->w_layout ? width_of(obj) : resolve_size(obj, true);
    const int32_t h = obj->h_layout ? height_of(obj) : resolve_size(obj, false);
    // The top left corner stays, only the far edges move. Both ends belong to the area, hence the
    // - 1: x1 = 10 and a width of 100 give x2 = 109.
    lv::set_coords(obj, {obj->coords.x1, obj->coords.y1, obj->coords.x1 + w - 1, obj->coords.y1 + h - 1});
}

// Places an object by its alignment, offset and translation inside the parent's content area.
// Children positioned by a layout are left out, as the two would otherwise keep moving them back
// and forth. The object's size must be up to date, because most alignments use it.
void refresh_pos(lv_obj_t* obj) {
    const lv_obj_t* parent = obj->parent;
    if (!parent || lv::is_layout_positioned(obj)) return;
    const lv_area_t content = lv::content_area(parent);
    const int32_t cw = lv_area_get_width(&content);
    const int32_t ch = lv_area_get_height(&content);
    const int32_t w = width_of(obj);
    const int32_t h = height_of(obj);
    // Centred as half the parent minus half the object, each rounded down.
    const int32_t mid_x = cw / 2 - w / 2;
    // For a content 100 high and an object 51 high this gives 50 - 25 = 25, while halving the
    // difference, 49 / 2, would give 24.
    const int32_t mid_y = ch / 2 - h / 2;
    int32_t x = lv_pct_to_px(lv_obj_get_style_x(obj, LV_PART_MAIN), cw);
    int32_t y = lv_pct_to_px(lv_obj_get_style_y(obj, LV_PART_MAIN), ch);
    switch (lv_obj_get_style_align(obj, LV_PART_MAIN)) {
        case LV_ALIGN_TOP_MID:
            x += mid_x;
            break;
        case LV_ALIGN_TOP_RIGHT:
            x += cw - w;
            break;
        case LV_ALIGN_BOTTOM_LEFT:
            y += ch - h;
            break;
        case LV_ALIGN_BOTTOM_MID:
            x += mid_x;
            y += ch - h;
            break;
        case LV_ALIGN_BOTTOM_RIGHT:
            x += cw - w;
            y += ch - h;
            break;
        case LV_ALIGN_LEFT_MID:
            y += mid_y;
            break;
        case LV_ALIGN_RIGHT_MID:
            x += cw - w;
            y += mid_y;
            break;
        case LV_ALIGN_CENTER:
            x += mid_x;
            y += mid_y;
            break;
        default:
            break;
    }
    // Floating children stay where they are when the parent scrolls.
    const bool floating = obj->flags & LV_OBJ_FLAG_FLOATING;
    // A percentage in the translation refers to the object's own size, unlike the offsets above,
    // which refer to the parent's content: -50 % of an 80 px wide object shifts it by -40.
    x += content.x1 - (floating ? 0 : parent->scroll_x) +
         lv_pct_to_px(lv_obj_get_style_translate_x(obj, LV_PART_MAIN), w);
    y += content.y1 - (floating ? 0 : parent->scroll_y) +
         lv_pct_to_px(lv_obj_get_style_translate_y(obj, LV_PART_MAIN), h);
    // Without a difference the pass is not marked as changed, which is what lets the rounds come
    // to an end.
    const int32_t dx = x - obj->coords.x1;
    const int32_t dy = y - obj->coords.y1;
    if (dx == 0 && dy == 0) return;
    // Both where it was and where it goes need redrawing.
    lv_obj_invalidate(obj);
    lv::move_subtree(obj, dx, dy);
    lv_obj_invalidate(obj);
    pass().changed = true;
    ++pass().moves;
}

void layout_obj(lv_obj_t* obj) {
    refresh_size(obj);
    refresh_pos(obj);
    for (lv_obj_t* child : obj->children) layout_obj(child);
    if (lv_obj_get_style_layout(obj, LV_PART_MAIN) == LV_LAYOUT_FLEX) {
        // The counter shows whether flex_apply moved anything, so that only containers with a real
        // change get LV_EVENT_LAYOUT_CHANGED.
        const uint32_t moves = pass().moves;
        lv::flex_apply(obj);
        auto& changed = pass().layout_changes;
        if (pass().moves != moves && std::find(changed.begin(), changed.end(), obj) == changed.end())
            changed.push_back(obj);
    }
    // Sizes from the content follow the children just placed.
    if (obj->parent && (is_content(lv_obj_get_style_width(obj, LV_PART_MAIN)) ||
                        is_content(lv_obj_get_style_height(obj, LV_PART_MAIN)))) {
        // If the new size also affects the alignment, the position follows in the next round,
        // which set_coords requests by marking the pass as changed.
        refresh_size(obj);
    }
}

// A resized object, then its parent hear of it; then the containers whose layout moved children.
void send_pass_events() {
    // The list is taken out first: handlers may move objects and so append to it while this loop
    // runs.
    auto changes = std::exchange(pass().size_changes, {});
    for (auto& change : changes) {
        // An earlier handler may have deleted the object.
        if (!lv_obj_is_valid(change.obj)) continue;
        // Any result but OK ends the matter for this object, so it is not touched again and its
        // parent is not told.
        if (lv_obj_send_event(change.obj, LV_EVENT_SIZE_CHANGED, &change.old) != LV_RESULT_OK) continue;
        if (change.obj->parent) lv_obj_send_event(change.obj->parent, LV_EVENT_CHILD_CHANGED, change.obj);
    }
    for (lv_obj_t* cont : std::exchange(pass().layout_changes, {})) {
        if (lv_obj_is_valid(cont)) lv_obj_send_event(cont, LV_EVENT_LAYOUT_CHANGED, nullptr);
    }
}

}  // namespace

namespace lv {

// The border takes up room only on the sides switched on in the style; the same goes for the three
// functions below.
int32_t border_left(const lv_obj_t* obj) {
    return (lv_obj_get_style_border_side(obj, LV_PART_MAIN) & LV_BORDER_SIDE_LEFT)
               ? lv_obj_get_style_border_width(obj, LV_PART_MAIN)
               : 0;
}

int32_t border_right(const lv_obj_t* obj) {
    return (lv_obj_get_style_border_side(obj, LV_PART_MAIN) & LV_BORDER_SIDE_RIGHT)
               ? lv_obj_get_style_border_width(obj, LV_PART_MAIN)
               : 0;
}

int32_t border_top(const lv_obj_t* obj) {
    return (lv_obj_get_style_border_side(obj, LV_PART_MAIN) & LV_BORDER_SIDE_TOP)
               ? lv_obj_get_style_border_width(obj, LV_PART_MAIN)
               : 0;
}

int32_t border_bottom(const lv_obj_t* obj) {
    return (lv_obj_get_style_border_side(obj, LV_PART_MAIN) & LV_BORDER_SIDE_BOTTOM)
               ? lv_obj_get_style_border_width(obj, LV_PART_MAIN)
               : 0;
}

void set_coords(lv_obj_t* obj, const lv_area_t& area) {
    const lv_area_t old = obj->coords;
    if (old.x1 == area.x1 && old.y1 == area.y1 && old.x2 == area.x2 && old.y2 == area.y2) return;
    // Invalidated with the old area first and with the new one after the assignment, so that both
    // get redrawn.
    lv_obj_invalidate(obj);
    obj->coords = area;
    lv_obj_invalidate(obj);
    pass().changed = true;
    ++pass().moves;
    if (lv_area_get_width(&old) != lv_area_get_width(&area) ||
        lv_area_get_height(&old) != lv_area_get_height(&area)) {
        // A pure move queues nothing. An object resized twice in a round is queued twice, each
        // time with the area it had just before.
        pass().size_changes.push_back({obj, old});
    }
}

// Tells whether the parent's layout or the object's own alignment decides the position. Hidden,
// floating and layout-ignoring children are on their own, and so is a screen.
bool is_layout_positioned(const lv_obj_t* obj) {
    if (!obj->parent) return false;
    if (obj->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING)) return false;
    return lv_obj_get_style_layout(obj->parent, LV_PART_MAIN) != LV_LAYOUT_NONE;
}

// Absolute coordinates of the room left for children: 0...99 with spaces of 10 on both sides
// becomes 10...89, which is 80 wide.
lv_area_t content_area(const lv_obj_t* obj) {
    lv_area_t area = obj->coords;
    area.x1 += lv_obj_get_style_space_left(obj, LV_PART_MAIN);
    area.x2 -= lv_obj_get_style_space_right(obj, LV_PART_MAIN);
    area.y1 += lv_obj_get_style_space_top(obj, LV_PART_MAIN);
    area.y2 -= lv_obj_get_style_space_bottom(obj, LV_PART_MAIN);
    return area;
}

}  // namespace lv

extern "C" {

// Takes any object but always works on its whole screen. A call from within a running walk returns
// at once.
void lv_obj_update_layout(const lv_obj_t* obj) {
    auto& state = pass();
    lv_obj_t* screen = lv::screen_of(obj);
    if (state.running || !screen) return;
    state.running = true;
    // Repeats while a pass still moves something (content sizes and flex depend on each other).
    for (int round = 0; round < 16 && screen->layout_dirty; ++round) {
        // Cleared before the walk, so that a mark set during it or by an event handler survives
        // and leads to another round. After the 16th round a remaining mark waits for the next
        // call.
        screen->layout_dirty = false;
        state.changed = false;
        layout_obj(screen);
        if (state.changed) screen->layout_dirty = true;
        // Lifted while the handlers run, so that one of them can ask for an up-to-date layout
        // itself.
        state.running = false;
        send_pass_events();
        state.running = true;
    }
    state.running = false;
}

void lv_obj_mark_layout_as_dirty(lv_obj_t* obj) {
    lv::mark_layout_dirty(obj);
}

}  // extern "C"
