#pragma once

#include <linux/fb.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/drivers/display/fb/lv_linux_fbdev_device.h"

// A framebuffer device served from memory: a panel of xres x yres pixels of the given depth, reached
// under one path. Installed as the framebuffer driver's device while it lives.
class MemoryFramebuffer : public lv::IFramebufferDevice {
  public:
    MemoryFramebuffer(std::string path, std::uint32_t xres, std::uint32_t yres, std::uint32_t bits)
        : path_(std::move(path)), bytes_(std::size_t{xres} * yres * bits / 8, 0) {
        vinfo_.xres = vinfo_.xres_virtual = xres;
        vinfo_.yres = vinfo_.yres_virtual = yres;
        vinfo_.bits_per_pixel = bits;
        finfo_.line_length = xres * bits / 8;
        finfo_.smem_len = static_cast<std::uint32_t>(bytes_.size());
        lv::set_framebuffer_device(this);
    }
    ~MemoryFramebuffer() override { lv::set_framebuffer_device(nullptr); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    bool untouched() const {
        for (std::uint8_t byte : bytes_)
            if (byte != 0) return false;
        return true;
    }

    int open(const char* path, int) override {
        if (path_ != path) {
            errno = ENOENT;
            return -1;
        }
        return fd;
    }
    int close(int) override { return 0; }
    int ioctl(int, unsigned long request, void* arg) override {
        if (request == FBIOGET_FSCREENINFO) std::memcpy(arg, &finfo_, sizeof finfo_);
        if (request == FBIOGET_VSCREENINFO) std::memcpy(arg, &vinfo_, sizeof vinfo_);
        return 0;
    }
    void* mmap(std::size_t, int) override { return bytes_.data(); }
    int munmap(void*, std::size_t) override { return 0; }

  private:
    static constexpr int fd = 42;
    std::string path_;
    std::vector<std::uint8_t> bytes_;
    fb_var_screeninfo vinfo_{};
    fb_fix_screeninfo finfo_{};
};
