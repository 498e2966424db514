/*
 * Creates, wraps, clears and frees pixel buffers described by an image header. A created buffer
 * owns its memory and carries the allocated flag, while an initialised one only points at the
 * caller's data. Destroying looks at that flag, so the two kinds can't be mixed up. A stride of
 * zero means the smallest aligned stride for the width.
 */
#include <cstdlib>
#include <cstring>

#include "core/lv_global.h"
#include "lvgl.h"

namespace {

void set_header(lv_draw_buf_t* buf, uint32_t w, uint32_t h, lv_color_format_t cf, uint32_t stride) {
    buf->header = lv_image_header_t{};
    buf->header.magic = LV_IMAGE_HEADER_MAGIC;
    buf->header.cf = cf;
    buf->header.w = w;
    buf->header.h = h;
    buf->header.stride = stride;
}

}  // namespace

extern "C" {

uint32_t lv_draw_buf_width_to_stride(uint32_t w, lv_color_format_t cf) {
    // Bits round up to whole bytes, then bytes to the alignment: 9 pixels of 1 bit take 2 bytes,
    // which an alignment of 4 makes 4.
    const uint32_t bytes = (w * lv_color_format_get_bpp(cf) + 7) / 8;
    return (bytes + LV_DRAW_BUF_STRIDE_ALIGN - 1) / LV_DRAW_BUF_STRIDE_ALIGN * LV_DRAW_BUF_STRIDE_ALIGN;
}

lv_draw_buf_t* lv_draw_buf_create(uint32_t w, uint32_t h, lv_color_format_t cf, uint32_t stride) {
    if (stride == 0) stride = lv_draw_buf_width_to_stride(w, cf);
    // Indexed formats keep their ARGB8888 palette before the pixels.
    const size_t palette =
        cf >= LV_COLOR_FORMAT_I1 && cf <= LV_COLOR_FORMAT_I8 ? size_t{4} << lv_color_format_get_bpp(cf) : 0;
    const size_t size = size_t{stride} * h + palette;
    // data_size holds 32 bits, so a larger total is refused before anything is allocated.
    if (size > UINT32_MAX) return nullptr;
    auto* buf = static_cast<lv_draw_buf_t*>(std::calloc(1, sizeof(lv_draw_buf_t)));
    // The spare bytes leave room to move the start up to an aligned address.
    void* raw = buf ? std::malloc(size + LV_DRAW_BUF_ALIGN - 1) : nullptr;
    if (!raw) {
        std::free(buf);
        return nullptr;
    }
    set_header(buf, w, h, cf, stride);
    buf->header.flags = LV_IMAGE_FLAGS_ALLOCATED | LV_IMAGE_FLAGS_MODIFIABLE;
    buf->unaligned_data = raw;
    const auto addr = reinterpret_cast<uintptr_t>(raw);
    // The outer remainder keeps an already aligned address in place instead of adding a full step.
    buf->data =
        static_cast<uint8_t*>(raw) + ((LV_DRAW_BUF_ALIGN - addr % LV_DRAW_BUF_ALIGN) % LV_DRAW_BUF_ALIGN);
    buf->data_size = static_cast<uint32_t>(size);
    return buf;
}

void lv_draw_buf_destroy(lv_draw_buf_t* buf) {
    if (!buf) return;
    if (!(buf->header.flags & LV_IMAGE_FLAGS_ALLOCATED)) {
        lv::warn("lv_draw_buf_destroy: the buffer was not allocated by lv_draw_buf_create");
        return;
    }
    // The raw pointer is freed, as data may lie past the start of the allocation.
    std::free(buf->unaligned_data);
    std::free(buf);
}

lv_result_t lv_draw_buf_init(lv_draw_buf_t* buf, uint32_t w, uint32_t h, lv_color_format_t cf,
                             uint32_t stride, void* data, uint32_t data_size) {
    if (!buf || !data) return LV_RESULT_INVALID;
    if (stride == 0) stride = lv_draw_buf_width_to_stride(w, cf);
    // The 64-bit product can't wrap round and pass as small enough.
    if (uint64_t{stride} * h > data_size) return LV_RESULT_INVALID;
    *buf = lv_draw_buf_t{};
    // Flags stay zero, so lv_draw_buf_destroy refuses this buffer and the caller keeps the memory.
    set_header(buf, w, h, cf, stride);
    buf->data = static_cast<uint8_t*>(data);
    buf->unaligned_data = data;
    buf->data_size = data_size;
    return LV_RESULT_OK;
}

void lv_draw_buf_clear(lv_draw_buf_t* buf, const lv_area_t* area) {
    const lv_area_t all = {0, 0, static_cast<int32_t>(buf->header.w) - 1,
                           static_cast<int32_t>(buf->header.h) - 1};
    lv_area_t a;
    if (!lv_area_intersect(&a, area ? area : &all, &all)) return;
    const uint32_t bpp = lv_color_format_get_bpp(static_cast<lv_color_format_t>(buf->header.cf));
    const size_t x_byte = size_t{static_cast<uint32_t>(a.x1)} * bpp / 8;
    // The end rounds up to a whole byte: at 16 bits, x 2 to 4 starts at byte 4 and clears 6.
    const size_t len = (size_t{static_cast<uint32_t>(a.x2) + 1} * bpp + 7) / 8 - x_byte;
    for (int32_t y = a.y1; y <= a.y2; ++y)
        std::memset(buf->data + size_t{static_cast<uint32_t>(y)} * buf->header.stride + x_byte, 0, len);
}

}  // extern "C"
