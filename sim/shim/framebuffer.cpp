// The LCD panel's framebuffer: 172 x 320 pixels of RGB565 (the panel stands upright; the UI turns its
// picture by a quarter), one page, no padding. Its memory is the regular file itself, made the page's size
// when it is opened, so a mapping of it is what the panel shows and the simulator reads it from the file.
#include <linux/fb.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "shim_devices.h"

namespace sim_shim {
namespace {

constexpr uint32_t panel_width = 172;
constexpr uint32_t panel_height = 320;
constexpr uint32_t bytes_per_pixel = 2;
constexpr uint32_t line_length = panel_width * bytes_per_pixel;
constexpr uint32_t memory_size = line_length * panel_height;

fb_var_screeninfo variable_info() {
    fb_var_screeninfo info{};
    info.xres = info.xres_virtual = panel_width;
    info.yres = info.yres_virtual = panel_height;
    info.bits_per_pixel = 16;
    info.red = {11, 5, 0};
    info.green = {5, 6, 0};
    info.blue = {0, 5, 0};
    info.height = 37;  // millimetres, for LVGL's dots per inch
    info.width = 20;
    return info;
}

}  // namespace

void framebuffer_opened(int fd) {
    struct stat file {};
    if (fstat(fd, &file) == 0 && file.st_size < static_cast<off_t>(memory_size))
        (void)ftruncate(fd, memory_size);
    time_ui_loop(fd);
}

int framebuffer_ioctl(unsigned long request, void* argument) {
    switch (request) {
        case FBIOGET_VSCREENINFO:
            *static_cast<fb_var_screeninfo*>(argument) = variable_info();
            return 0;
        case FBIOGET_FSCREENINFO: {
            fb_fix_screeninfo info{};
            std::strncpy(info.id, "sim-panel", sizeof info.id - 1);
            info.smem_len = memory_size;
            info.type = FB_TYPE_PACKED_PIXELS;
            info.visual = FB_VISUAL_TRUECOLOR;
            info.line_length = line_length;
            *static_cast<fb_fix_screeninfo*>(argument) = info;
            return 0;
        }
        case FBIOPUT_VSCREENINFO:
        case FBIOPAN_DISPLAY:
        case FBIOBLANK:
            return 0;
        default:
            errno = EINVAL;
            return -1;
    }
}

}  // namespace sim_shim
