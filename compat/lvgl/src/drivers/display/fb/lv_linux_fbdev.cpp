/*
 * Drives an LVGL display from a Linux framebuffer by copying rendered areas into the device's
 * mapped memory. A caller first creates the display and then names the device file; that second
 * step opens and maps the device, reads its geometry, and gives the display its format, resolution
 * and draw buffer. From then on flush_cb turns, clips and copies each area. The state lives in an
 * Fbdev stored as the display's driver data and is freed when the display is deleted. Until a
 * mapping exists, flushes are acknowledged without writing anything.
 */
#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "display/lv_display_private.h"
#include "drivers/display/fb/lv_linux_fbdev_device.h"

namespace {

// Forwards to the kernel. The leading :: matters: an unqualified open or ioctl would find the
// member itself and recurse.
class SystemFramebuffer : public lv::IFramebufferDevice {
  public:
    int open(const char* path, int flags) override { return ::open(path, flags); }
    int close(int fd) override { return ::close(fd); }
    int ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg); }
    void* mmap(size_t length, int fd) override {
        return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    int munmap(void* addr, size_t length) override { return ::munmap(addr, length); }
};

SystemFramebuffer g_system;
// Read when a file is set; displays already open keep the device they were opened with.
lv::IFramebufferDevice* g_device = &g_system;

struct Fbdev {
    lv::IFramebufferDevice* device = g_device;  // the one the file was opened with
    std::string path;
    // -1 marks closed, since 0 is a valid descriptor.
    int fd = -1;
    uint8_t* fbp = nullptr;  // the mapping; NULL when there is none
    size_t fb_size = 0;
    fb_var_screeninfo vinfo{};
    fb_fix_screeninfo finfo{};
    // Scratch pixels for rotated flushes, kept between calls so that its memory is reused.
    std::vector<uint8_t> rotated;
    bool force_refresh = false;
};

Fbdev* fbdev_of(lv_display_t* disp) {
    return static_cast<Fbdev*>(lv_display_get_driver_data(disp));
}

// Milliseconds for LVGL's tick. The cast to 32 bits wraps after about 49.7 days, which unsigned
// tick differences tolerate; widening to 64 bits first keeps the multiplication from overflowing.
uint32_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

// Can be called repeatedly and on a half-opened device, because each resource is marked gone once
// given back.
void release(Fbdev& dev) {
    if (dev.fbp) dev.device->munmap(dev.fbp, dev.fb_size);
    dev.fbp = nullptr;
    if (dev.fd >= 0) dev.device->close(dev.fd);
    dev.fd = -1;
}

void delete_driver(lv_display_t* disp) {
    Fbdev* dev = fbdev_of(disp);
    release(*dev);
    delete dev;
}

void flush_cb(lv_display_t* disp, const lv_area_t* area_in, uint8_t* px_map) {
    Fbdev& dev = *fbdev_of(disp);
    // The flush must still be reported as ready, or LVGL would go on waiting for it.
    if (!dev.fbp) {
        lv_display_flush_ready(disp);
        return;
    }
    const lv_color_format_t cf = lv_display_get_color_format(disp);
    const uint32_t px = lv_color_format_get_size(cf);
    lv_area_t area = *area_in;
    int32_t w = lv_area_get_width(&area), h = lv_area_get_height(&area);
    uint32_t src_stride = lv_draw_buf_width_to_stride(static_cast<uint32_t>(w), cf);
    const lv_display_rotation_t rotation = lv_display_get_rotation(disp);
    if (rotation != LV_DISPLAY_ROTATION_0 && LV_LINUX_FBDEV_RENDER_MODE == LV_DISPLAY_RENDER_MODE_PARTIAL) {
        const bool turned = rotation == LV_DISPLAY_ROTATION_90 || rotation == LV_DISPLAY_ROTATION_270;
        const int32_t out_w = turned ? h : w;
        const uint32_t out_stride = lv_draw_buf_width_to_stride(static_cast<uint32_t>(out_w), cf);
        // A quarter turn swaps the sides: a 100x20 area becomes 20 wide and 100 high, so the row
        // stride follows the old height.
        dev.rotated.resize(size_t{out_stride} * static_cast<size_t>(turned ? w : h));
        lv_draw_sw_rotate(px_map, dev.rotated.data(), w, h, static_cast<int32_t>(src_stride),
                          static_cast<int32_t>(out_stride), rotation, cf);
        // The area now has to describe panel coordinates, matching the turned pixels that px_map
        // points to below.
        lv_display_rotate_area(disp, &area);
        px_map = dev.rotated.data();
        src_stride = out_stride;
        w = lv_area_get_width(&area);
        h = lv_area_get_height(&area);
    }
    // Only what lies on the panel is written: an area running past it is cut, not written beyond the mapping.
    const lv_area_t panel = {0, 0, static_cast<int32_t>(dev.vinfo.xres) - 1,
                             static_cast<int32_t>(dev.vinfo.yres) - 1};
    lv_area_t visible;
    if (lv_area_intersect(&visible, &area, &panel)) {
        const size_t line = dev.finfo.line_length;
        const size_t row_bytes = size_t{px} * static_cast<size_t>(lv_area_get_width(&visible));
        for (int32_t y = visible.y1; y <= visible.y2; ++y) {
            // Byte offset of the row's first visible pixel, including the panning offsets. With
            // 4-byte pixels, a 3200-byte line and no panning, x 10 and y 2 give 40 + 6400 = 6440.
            const size_t at = (static_cast<size_t>(visible.x1) + dev.vinfo.xoffset) * px +
                              (static_cast<size_t>(y) + dev.vinfo.yoffset) * line;
            // Offsets grow with y, so once a row would end beyond the mapping, all later ones
            // would too.
            if (at + row_bytes > dev.fb_size) break;
            // Skips the source pixels that clipping removed: an area starting at x -4 is read from
            // its fifth pixel.
            const uint8_t* src = px_map + static_cast<size_t>(y - area.y1) * src_stride +
                                 static_cast<size_t>(visible.x1 - area.x1) * px;
            std::memcpy(dev.fbp + at, src, row_bytes);
        }
        if (dev.force_refresh) {
            // Writing the screen information back with these flags makes the driver apply it even
            // though no value changed.
            dev.vinfo.activate |= FB_ACTIVATE_NOW | FB_ACTIVATE_FORCE;
            if (dev.device->ioctl(dev.fd, FBIOPUT_VSCREENINFO, &dev.vinfo) < 0)
                spdlog::warn("[lvgl] fbdev: FBIOPUT_VSCREENINFO failed: {}", std::strerror(errno));
        }
    }
    lv_display_flush_ready(disp);
}

lv_color_format_t format_of(uint32_t bits_per_pixel) {
    switch (bits_per_pixel) {
        case 16:
            return LV_COLOR_FORMAT_RGB565;
        case 24:
            return LV_COLOR_FORMAT_RGB888;
        case 32:
            return LV_COLOR_FORMAT_XRGB8888;
        default:
            return LV_COLOR_FORMAT_UNKNOWN;
    }
}

}  // namespace

namespace lv {

void set_framebuffer_device(IFramebufferDevice* device) {
    g_device = device ? device : &g_system;
}

}  // namespace lv

extern "C" {

lv_display_t* lv_linux_fbdev_create(void) {
    lv_tick_set_cb(monotonic_ms);
    lv_display_t* disp = lv_display_create(800, 480);
    lv_display_set_driver_data(disp, new Fbdev);
    // Ties the lifetime of the Fbdev to the display: deletion unmaps, closes and frees it.
    disp->driver_delete_cb = delete_driver;
    lv_display_set_flush_cb(disp, flush_cb);
    return disp;
}

void lv_linux_fbdev_set_file(lv_display_t* disp, const char* file) {
    Fbdev& dev = *fbdev_of(disp);
    dev.path = file ? file : "";
    // Must come before the device is replaced, as the old mapping and descriptor belong to the
    // device that made them.
    release(dev);
    dev.device = g_device;
    dev.fd = g_device->open(dev.path.c_str(), O_RDWR);
    if (dev.fd < 0) {
        spdlog::error("[lvgl] fbdev: cannot open {}: {}", dev.path, std::strerror(errno));
        return;
    }
    // A failure here is only logged, since the framebuffer may be usable without blanking support.
    // The argument is the value itself, not a pointer to it.
    if (g_device->ioctl(dev.fd, FBIOBLANK, reinterpret_cast<void*>(FB_BLANK_UNBLANK)) < 0)
        spdlog::warn("[lvgl] fbdev: unblanking {} failed: {}", dev.path, std::strerror(errno));
    if (g_device->ioctl(dev.fd, FBIOGET_FSCREENINFO, &dev.finfo) < 0 ||
        g_device->ioctl(dev.fd, FBIOGET_VSCREENINFO, &dev.vinfo) < 0) {
        spdlog::error("[lvgl] fbdev: cannot read the screen information of {}: {}", dev.path,
                      std::strerror(errno));
        // The descriptor stays open with no mapping, so flushes do nothing; the next set_file or
        // the display's deletion closes it.
        return;
    }
    dev.fb_size = dev.finfo.smem_len;
    void* map = g_device->mmap(dev.fb_size, dev.fd);
    if (map == MAP_FAILED || !map) {
        spdlog::error("[lvgl] fbdev: cannot map {}: {}", dev.path, std::strerror(errno));
        return;
    }
    dev.fbp = static_cast<uint8_t*>(map);
    const lv_color_format_t cf = format_of(dev.vinfo.bits_per_pixel);
    if (cf == LV_COLOR_FORMAT_UNKNOWN) {
        spdlog::error("[lvgl] fbdev: {} bits per pixel are not supported", dev.vinfo.bits_per_pixel);
        return;
    }
    lv_display_set_color_format(disp, cf);
    lv_display_set_resolution(disp, static_cast<int32_t>(dev.vinfo.xres),
                              static_cast<int32_t>(dev.vinfo.yres));
    const uint32_t px = lv_color_format_get_size(cf);
    // In partial mode the buffer holds a band of lines: 800 pixels by 60 lines at 4 bytes takes
    // 192000 bytes. Other modes need the whole screen.
    const size_t size = LV_LINUX_FBDEV_RENDER_MODE == LV_DISPLAY_RENDER_MODE_PARTIAL
                            ? size_t{dev.vinfo.xres} * LV_LINUX_FBDEV_BUFFER_SIZE * px
                            : size_t{dev.vinfo.xres} * dev.vinfo.yres * px;
    // As in the real driver: malloc'd here and never freed by the driver, even when the application sets
    // buffers of its own (malloc's alignment covers LV_DRAW_BUF_ALIGN).
    void* draw_buf = std::malloc(size);
    if (!draw_buf) {
        spdlog::error("[lvgl] fbdev: no memory for a draw buffer of {} bytes", size);
        return;
    }
    lv_display_set_buffers(disp, draw_buf, nullptr, static_cast<uint32_t>(size), LV_LINUX_FBDEV_RENDER_MODE);
    // The width is in millimetres and 0 when unknown, which would divide by zero. The quotient is
    // rounded up: 800 pixels over 155 mm give 204749 / 1550 = 132 dpi.
    if (dev.vinfo.width > 0) {
        lv_display_set_dpi(disp, static_cast<int32_t>((dev.vinfo.xres * 254 + dev.vinfo.width * 10 - 1) /
                                                      (dev.vinfo.width * 10)));
    }
}

void lv_linux_fbdev_set_force_refresh(lv_display_t* disp, bool enabled) {
    fbdev_of(disp)->force_refresh = enabled;
}

}  // extern "C"
