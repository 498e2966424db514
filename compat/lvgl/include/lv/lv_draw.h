#pragma once

// Layers: the buffer a part of the screen is drawn into, and what every draw descriptor starts with.
#include "lv/lv_color.h"
#include "lv/lv_draw_buf.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct lv_layer_t lv_layer_t;

struct lv_layer_t {
    lv_draw_buf_t* draw_buf;
    lv_area_t buf_area;  // the screen area the buffer's first pixel stands for
    lv_color_format_t color_format;
    lv_area_t _clip_area;  // nothing is drawn outside it
    lv_layer_t* parent;
    void* user_data;
    void* _clip_masks;  // the renderer's rounded-corner clips in force
};

typedef struct {
    lv_obj_t* obj;  // the object drawing, NULL outside an object's draw
    lv_part_t part;
    uint32_t id1;
    uint32_t id2;
    lv_layer_t* layer;
    size_t dsc_size;
    void* user_data;
} lv_draw_dsc_base_t;

#ifdef __cplusplus
}
#endif
