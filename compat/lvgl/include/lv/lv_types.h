#pragma once

// Basic types shared by every module: results, coordinates, areas and the opaque handles.
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "lv/lv_conf.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_RESULT_INVALID = 0,
    LV_RESULT_OK = 1,
} lv_result_t;

typedef uint8_t lv_opa_t;
typedef uint16_t lv_state_t;
typedef uint32_t lv_part_t;
typedef uint32_t lv_style_selector_t;
typedef uint8_t lv_style_prop_t;
typedef int32_t lv_value_precise_t;
typedef int32_t lv_coord_t;

enum {
    LV_OPA_TRANSP = 0,
    LV_OPA_0 = 0,
    LV_OPA_10 = 25,
    LV_OPA_20 = 51,
    LV_OPA_30 = 76,
    LV_OPA_40 = 102,
    LV_OPA_50 = 127,
    LV_OPA_60 = 153,
    LV_OPA_70 = 178,
    LV_OPA_80 = 204,
    LV_OPA_90 = 229,
    LV_OPA_100 = 255,
    LV_OPA_COVER = 255,
};
#define LV_OPA_MIN 2
#define LV_OPA_MAX 253

// Special coordinates: bits 29 and 30 hold the type, 01 means "special" (a percentage or the content size).
#define LV_COORD_MAX 0x1FFFFFFF
#define LV_COORD_MIN (-0x1FFFFFFF)
#define LV_SIZE_CONTENT 0x3FFFFFFF
#define LV_PCT(x) lv_pct(x)
#define LV_RADIUS_CIRCLE 0x7FFF

int32_t lv_pct(int32_t x);
int32_t lv_pct_to_px(int32_t v, int32_t base);

typedef struct {
    int32_t x;
    int32_t y;
} lv_point_t;

// Inclusive corners: the width is x2 - x1 + 1.
typedef struct {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
} lv_area_t;

int32_t lv_area_get_width(const lv_area_t* area);
int32_t lv_area_get_height(const lv_area_t* area);
void lv_area_set(lv_area_t* area, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void lv_area_copy(lv_area_t* dest, const lv_area_t* src);
// Keeps x1 (y1) and sets the size.
void lv_area_set_width(lv_area_t* area, int32_t w);
void lv_area_set_height(lv_area_t* area, int32_t h);
uint32_t lv_area_get_size(const lv_area_t* area);
// Grows each side outwards by w_extra (h_extra); negative shrinks.
void lv_area_increase(lv_area_t* area, int32_t w_extra, int32_t h_extra);
void lv_area_move(lv_area_t* area, int32_t x_ofs, int32_t y_ofs);
// The common part of a1 and a2 in res; false (res undefined) when they do not overlap.
bool lv_area_intersect(lv_area_t* res, const lv_area_t* a1, const lv_area_t* a2);
// The smallest area holding both.
void lv_area_join(lv_area_t* res, const lv_area_t* a1, const lv_area_t* a2);
bool lv_area_is_on(const lv_area_t* a1, const lv_area_t* a2);
// Whether ain_p lies inside aholder_p, radius rounding the holder's corners.
bool lv_area_is_in(const lv_area_t* ain_p, const lv_area_t* aholder_p, int32_t radius);
bool lv_area_is_point_on(const lv_area_t* a_p, const lv_point_t* p_p, int32_t radius);

typedef struct lv_obj_t lv_obj_t;
typedef struct lv_obj_class_t lv_obj_class_t;
typedef struct lv_group_t lv_group_t;
typedef struct lv_timer_t lv_timer_t;
typedef struct lv_event_t lv_event_t;
typedef struct lv_event_dsc_t lv_event_dsc_t;
typedef struct lv_indev_t lv_indev_t;
typedef struct lv_display_t lv_display_t;
typedef struct lv_theme_t lv_theme_t;
typedef struct lv_font_t lv_font_t;
typedef struct lv_anim_t lv_anim_t;

#ifdef __cplusplus
}
#endif
