/*
 * Runs the graphics library without hardware, under the control of a test. step moves the clock
 * and runs the timers, which read ScriptedPointer and render into the buffers of MemoryDisplay.
 * Each flush goes through flush_cb to on_flush, which records it, turns it if the display is
 * rotated, and copies it into panel_, where pixel and write_png read it. LibraryLog meanwhile
 * collects what goes to the default spdlog logger. The display and pointer objects are registered
 * by address as user data, so they must stay in place while in use.
 */
#include "lvgl_test_support.h"

#include <algorithm>
#include <cstring>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "png_writer.h"

namespace lvgl_test {

// The previous logger is kept before the body replaces it, so the destructor can put it back.
LibraryLog::LibraryLog() : previous_(spdlog::default_logger()) {
    auto logger =
        std::make_shared<spdlog::logger>("lvgl test", std::make_shared<spdlog::sinks::ostream_sink_mt>(out_));
    logger->set_pattern("[%l] %v");
    spdlog::set_default_logger(logger);
}

LibraryLog::~LibraryLog() {
    // The replaced logger writes into out_, which ends with this object, so it must not stay the
    // default.
    spdlog::set_default_logger(previous_);
}

void step(uint32_t ms) {
    // The tick has to move first, so that timers falling due within these ms run in the same call.
    lv_tick_inc(ms);
    lv_timer_handler();
}

void steps(int n, uint32_t ms) {
    // Not the same as one long step: steps(3, 10) runs the timers three times in 30 ms, step(30)
    // once.
    for (int i = 0; i < n; ++i) step(ms);
}

MemoryDisplay::MemoryDisplay(int32_t width, int32_t height, DisplayOptions options)
    : width_(width),
      height_(height),
      px_size_(lv_color_format_get_size(options.color_format)),
      render_mode_(options.render_mode) {
    disp_ = lv_display_create(width, height);
    lv_display_set_user_data(disp_, this);
    lv_display_set_color_format(disp_, options.color_format);
    lv_display_set_rotation(disp_, options.rotation);
    lv_display_set_flush_cb(disp_, flush_cb);
    const size_t frame = size_t{px_size_} * static_cast<size_t>(width) * static_cast<size_t>(height);
    panel_.assign(frame, 0);
    // A PARTIAL buffer holds partial_rows rows of the longer side, because a quarter turn makes
    // the height the logical width: 320 x 172 with 4 bytes per pixel and 20 rows takes 25600
    // bytes. The other modes get a whole frame.
    const size_t size = options.render_mode == LV_DISPLAY_RENDER_MODE_PARTIAL
                            ? size_t{px_size_} * static_cast<size_t>(std::max(width, height)) *
                                  static_cast<size_t>(options.partial_rows)
                            : frame;
    buf1_.assign(size, 0);
    if (options.two_buffers) buf2_.assign(size, 0);
    // The display keeps these pointers, so the vectors must not be resized afterwards.
    lv_display_set_buffers(disp_, buf1_.data(), options.two_buffers ? buf2_.data() : nullptr,
                           static_cast<uint32_t>(size), options.render_mode);
}

MemoryDisplay::~MemoryDisplay() {
    // Deinitialising the library already deletes its displays, so disp_ may only be used while it
    // is running. The buffers are members and outlive this call.
    if (lv_is_initialized()) lv_display_delete(disp_);
}

void MemoryDisplay::flush_cb(lv_display_t* disp, const lv_area_t* area, uint8_t* px_map) {
    static_cast<MemoryDisplay*>(lv_display_get_user_data(disp))->on_flush(*area, px_map);
    // The pixels are copied by now, so the library may reuse the buffer; without this call it
    // would keep waiting for the flush.
    lv_display_flush_ready(disp);
}

void MemoryDisplay::on_flush(const lv_area_t& area, const uint8_t* px_map) {
    flushed_.push_back(area);
    flushed_last_.push_back(lv_display_flush_is_last(disp_));
    // Recorded before px_map is pointed at a local copy, so tests see which render buffer was
    // used.
    buffers_.push_back(px_map);
    const auto cf = lv_display_get_color_format(disp_);
    const int32_t w = lv_area_get_width(&area), h = lv_area_get_height(&area);
    uint32_t stride = lv_draw_buf_width_to_stride(static_cast<uint32_t>(w), cf);
    if (render_mode_ == LV_DISPLAY_RENDER_MODE_DIRECT) {
        // DIRECT mode hands over the whole screen; take the area out of it.
        const uint32_t screen_stride = lv_draw_buf_width_to_stride(
            static_cast<uint32_t>(lv_display_get_horizontal_resolution(disp_)), cf);
        turned_.resize(size_t{stride} * static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(turned_.data() + size_t{stride} * static_cast<size_t>(y),
                        px_map + size_t{screen_stride} * static_cast<size_t>(area.y1 + y) +
                            size_t{px_size_} * static_cast<size_t>(area.x1),
                        size_t{stride});
        }
        // From here on the area is packed from its first row, as in the other modes.
        px_map = turned_.data();
    }
    lv_area_t phys = area;
    std::vector<uint8_t> rotated;
    const lv_display_rotation_t rotation = lv_display_get_rotation(disp_);
    if (rotation != LV_DISPLAY_ROTATION_0) {
        // A quarter turn exchanges the sides: an area 30 wide and 10 high becomes 10 wide and 30
        // high, so the output stride comes from h.
        const bool swap = rotation == LV_DISPLAY_ROTATION_90 || rotation == LV_DISPLAY_ROTATION_270;
        const uint32_t out_stride = lv_draw_buf_width_to_stride(static_cast<uint32_t>(swap ? h : w), cf);
        rotated.resize(size_t{out_stride} * static_cast<size_t>(swap ? w : h));
        lv_draw_sw_rotate(px_map, rotated.data(), w, h, static_cast<int32_t>(stride),
                          static_cast<int32_t>(out_stride), rotation, cf);
        // Only the copy is turned into panel coordinates; the recorded area stays logical.
        lv_display_rotate_area(disp_, &phys);
        px_map = rotated.data();
        stride = out_stride;
    }
    // Source rows are stride bytes apart and may end in padding, while panel_ has none, so only
    // the pixel bytes of each row are copied.
    const size_t row = size_t{px_size_} * static_cast<size_t>(lv_area_get_width(&phys));
    for (int32_t y = phys.y1; y <= phys.y2; ++y) {
        std::memcpy(panel_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                     static_cast<size_t>(phys.x1)) *
                                        px_size_,
                    px_map + size_t{stride} * static_cast<size_t>(y - phys.y1), row);
    }
}

// The coordinates are not checked and must lie inside the panel.
uint32_t MemoryDisplay::pixel(int32_t x, int32_t y) const {
    const uint8_t* p =
        panel_.data() +
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * px_size_;
    if (px_size_ == 2) {
        const uint32_t v = p[0] | (p[1] << 8);
        const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
        // Widens RGB565 to 8 bits by repeating the top bits in the low ones, so full scale stays
        // full: 31 becomes 248 | 7 = 255.
        return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
    // Other formats are read as blue, green, red in memory, which needs at least 3 bytes per
    // pixel.
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

void MemoryDisplay::clear_flushes() {
    // The three lists are cleared together because the same index in each describes one flush; the
    // panel's pixels stay.
    flushed_.clear();
    flushed_last_.clear();
    buffers_.clear();
}

bool MemoryDisplay::write_png(const std::string& path) const {
    std::vector<uint8_t> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            // Going through pixel gives the same RGB output for both pixel sizes.
            const uint32_t c = pixel(x, y);
            uint8_t* out =
                rgb.data() +
                (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
            out[0] = static_cast<uint8_t>(c >> 16);
            out[1] = static_cast<uint8_t>(c >> 8);
            out[2] = static_cast<uint8_t>(c);
        }
    }
    return write_rgb_png(path, width_, height_, rgb);
}

ScriptedPointer::ScriptedPointer(lv_display_t* disp) {
    indev_ = lv_indev_create();
    lv_indev_set_type(indev_, LV_INDEV_TYPE_POINTER);
    lv_indev_set_display(indev_, disp);
    lv_indev_set_user_data(indev_, this);
    lv_indev_set_read_cb(indev_, read_cb);
}

ScriptedPointer::~ScriptedPointer() {
    // As with the display, the device is gone once the library is deinitialised.
    if (lv_is_initialized()) lv_indev_delete(indev_);
}

void ScriptedPointer::read_cb(lv_indev_t* indev, lv_indev_data_t* data) {
    const auto* self = static_cast<ScriptedPointer*>(lv_indev_get_user_data(indev));
    // The library polls this from a timer, so press and release take effect at a later step, not
    // at once.
    data->point = self->point_;
    data->state = self->pressed_ ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

void ScriptedPointer::press(int32_t x, int32_t y) {
    point_ = {x, y};
    pressed_ = true;
}

void ScriptedPointer::release() {
    pressed_ = false;
}

void ScriptedPointer::click(int32_t x, int32_t y, uint32_t ms) {
    press(x, y);
    // A step shorter than the device's read period can pass without the press being read, and the
    // click would be lost.
    step(ms);
    release();
    step(ms);
}

}  // namespace lvgl_test
