/*
 * Shows a QR code as a canvas with a square one-bit picture. lv_qrcode_set_size allocates the
 * picture and must have succeeded before anything is drawn; the constructor sees to that with a
 * default size. lv_qrcode_update clears the picture, lets best_code choose the symbol and the
 * pixels per module, then paints the dark modules centred. The state object owns both the pixel
 * memory and the buffer descriptor that the canvas uses.
 */
#include <qrencode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/lv_global.h"
#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "widgets/canvas/lv_canvas_private.h"

namespace {

constexpr size_t kPaletteSize = 2 * sizeof(lv_color32_t);
constexpr uint8_t kDark = 1;  // palette index of dark modules; the light colour is index 0, as a cleared bit

struct QrcodeState : lv::CanvasState {
    lv_color_t dark = lv_color_black();
    lv_color_t light = lv_color_white();
    // Points into the vector below, so it has to be initialised again whenever that is
    // reallocated.
    lv_draw_buf_t picture{};  // an I1 buffer over pixels: the palette, then the rows
    std::vector<uint8_t> pixels;
};

QrcodeState& qr_state(lv_obj_t* obj) {
    return static_cast<QrcodeState&>(*obj->widget);
}

struct QrcodeDeleter {
    void operator()(QRcode* qr) const { QRcode_free(qr); }
};
using QrcodePtr = std::unique_ptr<QRcode, QrcodeDeleter>;

// Version 0 lets libqrencode take the smallest one that fits; any other is a lower bound, which
// the library raises when the data needs more room. Null on failure.
QrcodePtr encode(const void* data, uint32_t len, int version, QRecLevel level) {
    return QrcodePtr(
        QRcode_encodeData(static_cast<int>(len), static_cast<const unsigned char*>(data), version, level));
}

// Modules per side: 21 for version 1, 177 for version 40.
int modules_of(int version) {
    return 17 + 4 * version;
}

// The smallest version that holds the data at ECC M, then the largest that keeps the same module scale, with
// the strongest error correction that still fits it.
QrcodePtr best_code(const void* data, uint32_t len, int32_t size, int32_t* scale) {
    QrcodePtr qr = encode(data, len, 0, QR_ECLEVEL_M);
    if (!qr) return nullptr;
    *scale = size / qr->width;
    // Not even one pixel per module.
    if (*scale == 0) return nullptr;
    // A larger version costs nothing while the modules keep their pixel size. With 100 px and
    // version 1 the scale is 100 / 21 = 4; version 2 still gives 100 / 25 = 4, version 3 only 100
    // / 29 = 3, so version 2 is used.
    int version = qr->version;
    while (version < 40 && size / modules_of(version + 1) == *scale) ++version;
    for (QRecLevel level : {QR_ECLEVEL_H, QR_ECLEVEL_Q, QR_ECLEVEL_M}) {
        QrcodePtr boosted = encode(data, len, version, level);
        // A higher version than asked for means the data did not fit at this level, and its
        // modules could come out smaller.
        if (boosted && boosted->version == version) return boosted;
    }
    return qr;
}

void set_pixel(QrcodeState& s, int32_t x, int32_t y, uint8_t index) {
    // Rows follow the palette, and the highest bit is the leftmost pixel: x = 10 is bit 0x20 of
    // the row's second byte.
    uint8_t& byte = s.pixels[kPaletteSize + static_cast<size_t>(y) * s.picture.header.stride + x / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = index ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void set_palette(lv_obj_t* obj) {
    const QrcodeState& s = qr_state(obj);
    lv_canvas_set_palette(obj, kDark, lv_color_to_32(s.dark, LV_OPA_COVER));
    lv_canvas_set_palette(obj, 1 - kDark, lv_color_to_32(s.light, LV_OPA_COVER));
}

// Every pixel light.
void clear(QrcodeState& s) {
    // Starts behind the palette, so the colours survive.
    std::fill(s.pixels.begin() + kPaletteSize, s.pixels.end(), uint8_t{0});
}

void qrcode_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->widget = std::make_unique<QrcodeState>();
    lv_qrcode_set_size(obj, LV_DPI_DEF);
}

}  // namespace

extern "C" const lv_obj_class_t lv_qrcode_class = {
    &lv_canvas_class,
    qrcode_constructor,
    nullptr,
    nullptr,
    "lv_qrcode",
    0,
    0,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    1,
};

extern "C" {

lv_obj_t* lv_qrcode_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_qrcode_class, parent);
}

void lv_qrcode_set_size(lv_obj_t* obj, int32_t size) {
    // A rejected size leaves the former picture in place.
    if (size <= 0 || size > 0xFFFF) {
        lv::warn("lv_qrcode_set_size: the size must be 1...65535");
        return;
    }
    QrcodeState& s = qr_state(obj);
    const auto side = static_cast<uint32_t>(size);
    const uint32_t stride = lv_draw_buf_width_to_stride(side, LV_COLOR_FORMAT_I1);
    // This zeroes the palette as well, so the colours are written again once the canvas has the
    // new buffer.
    s.pixels.assign(kPaletteSize + size_t{stride} * side, 0);
    lv_draw_buf_init(&s.picture, side, side, LV_COLOR_FORMAT_I1, stride, s.pixels.data(),
                     static_cast<uint32_t>(s.pixels.size()));
    clear(s);
    lv_canvas_set_draw_buf(obj, &s.picture);
    set_palette(obj);
}

void lv_qrcode_set_dark_color(lv_obj_t* obj, lv_color_t color) {
    // Only stored; it shows after the next lv_qrcode_update or lv_qrcode_set_size.
    qr_state(obj).dark = color;
}

void lv_qrcode_set_light_color(lv_obj_t* obj, lv_color_t color) {
    qr_state(obj).light = color;
}

lv_result_t lv_qrcode_update(lv_obj_t* obj, const void* data, uint32_t data_len) {
    QrcodeState& s = qr_state(obj);
    const auto size = static_cast<int32_t>(s.picture.header.w);
    set_palette(obj);
    clear(s);
    lv_obj_invalidate(obj);
    // The picture is already blank here, so a failed update does not leave the old code on
    // display.
    if (!data || data_len == 0) return LV_RESULT_INVALID;
    int32_t scale = 0;
    const QrcodePtr qr = best_code(data, data_len, size, &scale);
    if (!qr) {
        lv::warn("lv_qrcode_update: the data does not fit the QR code's size");
        return LV_RESULT_INVALID;
    }
    // Splits the rest evenly: 110 px with 25 modules of 4 px leaves 10, so 5 on each side. An odd
    // pixel goes to the right and bottom.
    const int32_t margin = (size - qr->width * scale) / 2;
    for (int32_t my = 0; my < qr->width; ++my) {
        for (int32_t mx = 0; mx < qr->width; ++mx) {
            // Bit 0 of a module's byte is set for dark modules.
            if (!(qr->data[my * qr->width + mx] & 1)) continue;
            for (int32_t y = 0; y < scale; ++y) {
                for (int32_t x = 0; x < scale; ++x)
                    set_pixel(s, margin + mx * scale + x, margin + my * scale + y, kDark);
            }
        }
    }
    return LV_RESULT_OK;
}

}  // extern "C"
