#pragma once

// How the base object draws itself: background, border and outline from its MAIN styles.
#include "lvgl.h"

namespace lv {

// The param of LV_EVENT_COVER_CHECK.
struct CoverCheckInfo {
    lv_cover_res_t res;
    const lv_area_t* area;
};

// area grown by the part's transform_width and transform_height (a pressed button grows while it draws).
lv_area_t transformed_area(const lv_obj_t* obj, lv_part_t part, lv_area_t area);

// The base class's share of DRAW_MAIN, DRAW_POST, COVER_CHECK and REFR_EXT_DRAW_SIZE.
void obj_draw_event(lv_obj_t* obj, lv_event_t* e);

}  // namespace lv
