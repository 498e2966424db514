#pragma once

// QR codes: a canvas drawn from data in byte mode, as large as fits its size in whole module widths.
#include "lv/lv_color.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_qrcode_class;

// 130 x 130, black on white.
lv_obj_t* lv_qrcode_create(lv_obj_t* parent);
// A new size x size picture in the light colour; call it before lv_qrcode_update.
void lv_qrcode_set_size(lv_obj_t* obj, int32_t size);
// Take effect at the next update.
void lv_qrcode_set_dark_color(lv_obj_t* obj, lv_color_t color);
void lv_qrcode_set_light_color(lv_obj_t* obj, lv_color_t color);
// Encodes data_len bytes (error correction M or better) centred in the picture; LV_RESULT_INVALID when the
// data does not fit or a module would be smaller than a pixel.
lv_result_t lv_qrcode_update(lv_obj_t* obj, const void* data, uint32_t data_len);

#ifdef __cplusplus
}
#endif
