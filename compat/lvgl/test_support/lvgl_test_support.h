#pragma once

// For tests only: a display that renders into memory, a pointer driven by the test, and a tick that
// moves only when the test says so.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvgl.h"

namespace spdlog {
class logger;
}

namespace lvgl_test {

// The library's own log lines while this lives ("[error] ..."); empty for a library that does not log
// through the process's default logger.
class LibraryLog {
  public:
    LibraryLog();
    ~LibraryLog();
    LibraryLog(const LibraryLog&) = delete;
    LibraryLog& operator=(const LibraryLog&) = delete;
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

// Advances the library's tick by ms, then runs the due timers once.
void step(uint32_t ms);
void steps(int n, uint32_t ms);

struct DisplayOptions {
    lv_color_format_t color_format = LV_COLOR_FORMAT_XRGB8888;
    lv_display_render_mode_t render_mode = LV_DISPLAY_RENDER_MODE_FULL;
    bool two_buffers = false;
    int32_t partial_rows = 20;  // rows per chunk in PARTIAL mode
    lv_display_rotation_t rotation = LV_DISPLAY_ROTATION_0;
};

// A panel of width x height pixels (its physical, unrotated size) whose flushes land in memory, turned as
// the display's rotation asks. Deletes its display when destroyed.
class MemoryDisplay {
  public:
    MemoryDisplay(int32_t width, int32_t height, DisplayOptions options = {});
    ~MemoryDisplay();
    MemoryDisplay(const MemoryDisplay&) = delete;
    MemoryDisplay& operator=(const MemoryDisplay&) = delete;

    lv_display_t* display() const { return disp_; }
    // A panel pixel (physical coordinates) as 0xRRGGBB.
    uint32_t pixel(int32_t x, int32_t y) const;
    // The areas flushed so far, in the display's logical coordinates, and which were marked last.
    const std::vector<lv_area_t>& flushed() const { return flushed_; }
    const std::vector<bool>& flushed_last() const { return flushed_last_; }
    const std::vector<const uint8_t*>& flushed_buffers() const { return buffers_; }
    void clear_flushes();
    // Writes the panel as an 8-bit RGB PNG; false when the file cannot be written.
    bool write_png(const std::string& path) const;

  private:
    static void flush_cb(lv_display_t* disp, const lv_area_t* area, uint8_t* px_map);
    void on_flush(const lv_area_t& area, const uint8_t* px_map);

    lv_display_t* disp_ = nullptr;
    int32_t width_;
    int32_t height_;
    uint32_t px_size_;
    lv_display_render_mode_t render_mode_;
    std::vector<uint8_t> buf1_;
    std::vector<uint8_t> buf2_;
    std::vector<uint8_t> panel_;
    std::vector<uint8_t> turned_;
    std::vector<lv_area_t> flushed_;
    std::vector<bool> flushed_last_;
    std::vector<const uint8_t*> buffers_;
};

// A pointer input device on disp that reports what the test set last.
class ScriptedPointer {
  public:
    explicit ScriptedPointer(lv_display_t* disp);
    ~ScriptedPointer();
    ScriptedPointer(const ScriptedPointer&) = delete;
    ScriptedPointer& operator=(const ScriptedPointer&) = delete;

    lv_indev_t* indev() const { return indev_; }
    // Raw panel coordinates, as a touch controller reports them.
    void press(int32_t x, int32_t y);
    void release();
    // Presses at (x, y) for one step of ms, then releases for another.
    void click(int32_t x, int32_t y, uint32_t ms = 41);

  private:
    static void read_cb(lv_indev_t* indev, lv_indev_data_t* data);

    lv_indev_t* indev_ = nullptr;
    lv_point_t point_{};
    bool pressed_ = false;
};

}  // namespace lvgl_test
