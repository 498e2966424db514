#pragma once

// Pixel buffers and picture descriptors.
#include "lv/lv_color.h"
#include "lv/lv_font.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LV_IMAGE_HEADER_MAGIC 0x19

typedef enum {
    LV_IMAGE_FLAGS_PREMULTIPLIED = 0x0001,
    LV_IMAGE_FLAGS_COMPRESSED = 0x0008,
    LV_IMAGE_FLAGS_ALLOCATED = 0x0010,
    LV_IMAGE_FLAGS_MODIFIABLE = 0x0020,
    LV_IMAGE_FLAGS_USER1 = 0x0100,
    LV_IMAGE_FLAGS_USER2 = 0x0200,
    LV_IMAGE_FLAGS_USER3 = 0x0400,
    LV_IMAGE_FLAGS_USER4 = 0x0800,
    LV_IMAGE_FLAGS_USER5 = 0x1000,
    LV_IMAGE_FLAGS_USER6 = 0x2000,
    LV_IMAGE_FLAGS_USER7 = 0x4000,
    LV_IMAGE_FLAGS_USER8 = 0x8000,
} lv_image_flags_t;

// Little-endian layout: 12 bytes.
typedef struct {
    uint32_t magic : 8;
    uint32_t cf : 8;
    uint32_t flags : 16;
    uint32_t w : 16;
    uint32_t h : 16;
    uint32_t stride : 16;  // bytes per row; 0 means w times the bytes per pixel
    uint32_t reserved_2 : 16;
} lv_image_header_t;

typedef struct {
    lv_image_header_t header;
    uint32_t data_size;
    const uint8_t* data;
    const void* reserved;
} lv_image_dsc_t;

typedef struct lv_draw_buf_handlers_t lv_draw_buf_handlers_t;

struct lv_draw_buf_t {
    lv_image_header_t header;
    uint32_t data_size;
    uint8_t* data;
    void* unaligned_data;
    const lv_draw_buf_handlers_t* handlers;
};

#define LV_DRAW_BUF_STRIDE_ALIGN 1
#define LV_DRAW_BUF_ALIGN 4

// Bytes per row of w pixels of cf, rounded up to LV_DRAW_BUF_STRIDE_ALIGN.
uint32_t lv_draw_buf_width_to_stride(uint32_t w, lv_color_format_t cf);
// A new buffer (stride 0: the natural one) flagged ALLOCATED and MODIFIABLE; NULL when out of memory.
lv_draw_buf_t* lv_draw_buf_create(uint32_t w, uint32_t h, lv_color_format_t cf, uint32_t stride);
// Frees only buffers flagged ALLOCATED.
void lv_draw_buf_destroy(lv_draw_buf_t* draw_buf);
// Wraps data (data_size bytes) as a buffer; INVALID when it is too small.
lv_result_t lv_draw_buf_init(lv_draw_buf_t* draw_buf, uint32_t w, uint32_t h, lv_color_format_t cf,
                             uint32_t stride, void* data, uint32_t data_size);
// Zeroes the area of the buffer (NULL: all of it).
void lv_draw_buf_clear(lv_draw_buf_t* draw_buf, const lv_area_t* area);

#define LV_IMAGE_DECLARE(var_name) extern const lv_image_dsc_t var_name;

#ifdef __cplusplus
}
#endif
