#pragma once

// How objects draw: descriptors filled from an object's styles, the layer of a draw event and the extra
// area an object draws outside its box.
#include "lv/lv_draw_arc.h"
#include "lv/lv_draw_image.h"
#include "lv/lv_draw_label.h"
#include "lv/lv_draw_line.h"
#include "lv/lv_draw_rect.h"
#include "lv/lv_event.h"
#include "lv/lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_COVER_RES_COVER = 0,
    LV_COVER_RES_NOT_COVER = 1,
    LV_COVER_RES_MASKED = 2,
} lv_cover_res_t;

// Each fills what the part's styles make visible; the opacities include the style opa of the part, its
// object and the ancestors (opa_layered is applied by the object's layer instead).
void lv_obj_init_draw_rect_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_rect_dsc_t* draw_dsc);
void lv_obj_init_draw_label_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_label_dsc_t* draw_dsc);
void lv_obj_init_draw_image_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_image_dsc_t* draw_dsc);
void lv_obj_init_draw_line_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_line_dsc_t* draw_dsc);
void lv_obj_init_draw_arc_dsc(lv_obj_t* obj, lv_part_t part, lv_draw_arc_dsc_t* draw_dsc);

// How far the part draws outside the object's box (outline width and pad).
int32_t lv_obj_calculate_ext_draw_size(lv_obj_t* obj, lv_part_t part);
// Asks the object again through LV_EVENT_REFR_EXT_DRAW_SIZE and invalidates the old and new area.
void lv_obj_refresh_ext_draw_size(lv_obj_t* obj);
int32_t lv_obj_get_ext_draw_size(const lv_obj_t* obj);

// The layer of a DRAW_MAIN/DRAW_POST event (and their BEGIN/END), else NULL.
lv_layer_t* lv_event_get_layer(lv_event_t* e);
// In LV_EVENT_REFR_EXT_DRAW_SIZE: raises the extra size to at least size.
void lv_event_set_ext_draw_size(lv_event_t* e, int32_t size);
// In LV_EVENT_COVER_CHECK: the area asked about, and the answer (only ever made worse).
const lv_area_t* lv_event_get_cover_area(lv_event_t* e);
void lv_event_set_cover_res(lv_event_t* e, lv_cover_res_t res);

#ifdef __cplusplus
}
#endif
