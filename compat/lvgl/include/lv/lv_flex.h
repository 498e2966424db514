#pragma once

// Flex layout: children placed in rows or columns.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_LAYOUT_NONE = 0,
    LV_LAYOUT_FLEX = 1,
    LV_LAYOUT_GRID = 2,
} lv_layout_t;

#define LV_FLEX_COLUMN (1 << 0)
#define LV_FLEX_WRAP (1 << 2)
#define LV_FLEX_REVERSE (1 << 3)

typedef enum {
    LV_FLEX_FLOW_ROW = 0x00,
    LV_FLEX_FLOW_COLUMN = LV_FLEX_COLUMN,
    LV_FLEX_FLOW_ROW_WRAP = LV_FLEX_WRAP,
    LV_FLEX_FLOW_ROW_REVERSE = LV_FLEX_REVERSE,
    LV_FLEX_FLOW_ROW_WRAP_REVERSE = LV_FLEX_WRAP | LV_FLEX_REVERSE,
    LV_FLEX_FLOW_COLUMN_WRAP = LV_FLEX_COLUMN | LV_FLEX_WRAP,
    LV_FLEX_FLOW_COLUMN_REVERSE = LV_FLEX_COLUMN | LV_FLEX_REVERSE,
    LV_FLEX_FLOW_COLUMN_WRAP_REVERSE = LV_FLEX_COLUMN | LV_FLEX_WRAP | LV_FLEX_REVERSE,
} lv_flex_flow_t;

typedef enum {
    LV_FLEX_ALIGN_START = 0,
    LV_FLEX_ALIGN_END = 1,
    LV_FLEX_ALIGN_CENTER = 2,
    LV_FLEX_ALIGN_SPACE_EVENLY = 3,
    LV_FLEX_ALIGN_SPACE_AROUND = 4,
    LV_FLEX_ALIGN_SPACE_BETWEEN = 5,
} lv_flex_align_t;

// Both set the local style and the flex layout.
void lv_obj_set_flex_flow(lv_obj_t* obj, lv_flex_flow_t flow);
void lv_obj_set_flex_align(lv_obj_t* obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place);
// 0 keeps the item's own size; otherwise items share the free main-axis space by weight.
void lv_obj_set_flex_grow(lv_obj_t* obj, uint8_t grow);

#ifdef __cplusplus
}
#endif
