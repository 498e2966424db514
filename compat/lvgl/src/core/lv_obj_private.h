#pragma once

// The object record shared by every module of the library.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/widget_state.h"
#include "lvgl.h"
#include "misc/lv_event_private.h"

namespace lv {

// One style of an object: an added shared style, or a local one owned by the object.
struct StyleEntry {
    const lv_style_t* style = nullptr;
    std::shared_ptr<lv_style_t> local;
    lv_style_selector_t selector = 0;
};

// A property of one part moving from its old value to the one of the object's new state; while it runs, it
// wins over every style of the part.
struct Transition {
    lv_obj_t* obj;
    lv_part_t part;
    lv_style_prop_t prop;
    lv_style_value_t start;
    lv_style_value_t end;
    lv_style_value_t now;
};

}  // namespace lv

struct lv_obj_t {
    const lv_obj_class_t* class_p = nullptr;
    lv_obj_t* parent = nullptr;
    std::vector<lv_obj_t*> children;
    std::vector<lv::StyleEntry> styles;  // local styles first, then added ones, newest first
    std::vector<std::shared_ptr<lv_event_dsc_t>> events;
    std::vector<std::unique_ptr<lv::Transition>> transitions;
    std::unique_ptr<lv::WidgetState> widget;
    lv_area_t coords{};
    lv_group_t* group = nullptr;
    lv_display_t* display = nullptr;  // set on screens and layers
    void* user_data = nullptr;
    uint32_t flags = 0;
    lv_state_t state = LV_STATE_DEFAULT;
    int32_t scroll_x = 0;  // how far the content is scrolled (positive: moved left)
    int32_t scroll_y = 0;
    lv_dir_t scroll_dir = LV_DIR_ALL;
    lv_scroll_snap_t scroll_snap_x = LV_SCROLL_SNAP_NONE;
    lv_scroll_snap_t scroll_snap_y = LV_SCROLL_SNAP_NONE;
    lv_scrollbar_mode_t scrollbar_mode = LV_SCROLLBAR_MODE_AUTO;
    int32_t ext_click_area = 0;
    int32_t ext_draw_size = 0;  // how far the object draws outside its box
    bool layout_dirty = true;   // on screens: some object below needs a layout pass
    bool w_layout = false;      // the width comes from the parent's layout (flex grow)
    bool h_layout = false;
    bool constructing = false;  // from the theme's styles to the end of the constructors
    bool deleting = false;
};

namespace lv {

// The screen or layer obj belongs to.
lv_obj_t* screen_of(const lv_obj_t* obj);
// A style, state, flag or tree change: redraw and lay out again.
void obj_changed(lv_obj_t* obj);
void mark_layout_dirty(const lv_obj_t* obj);
// How far obj draws outside its box (its outline).
int32_t ext_draw_size(const lv_obj_t* obj);
// The part of obj (with its outer drawing) that can show: inside every ancestor, on a shown screen, not
// hidden. False when nothing shows.
bool visible_area(const lv_obj_t* obj, lv_area_t* area);
// Moves obj and its subtree by (dx, dy).
void move_subtree(lv_obj_t* obj, int32_t dx, int32_t dy);
// Whether the parent's layout places obj.
bool is_layout_positioned(const lv_obj_t* obj);
// Content box of obj in display coordinates, without the scroll.
lv_area_t content_area(const lv_obj_t* obj);
// The value of prop for part in state, as the cascade gives it (with or without obj's running transitions).
lv_style_value_t style_value(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop, lv_state_t state,
                             bool with_transitions);
// After obj's state went from prev to obj->state: starts the transitions the new state's styles ask for.
void start_transitions(lv_obj_t* obj, lv_state_t prev);
// Stops obj's transitions; their properties take their styled values.
void stop_transitions(lv_obj_t* obj);

}  // namespace lv
