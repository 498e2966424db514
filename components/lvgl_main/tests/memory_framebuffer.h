#pragma once

#include <linux/fb.h>

#include <cstdint>
#include <string>
#include <vector>

// A framebuffer that is a regular file of xres x yres pixels of the given depth. The display driver opens
// and maps the file itself, through the library's public interface; only the screen information, which a
// regular file cannot give, is answered here (this test program's ioctl does, for the file's descriptors).
class MemoryFramebuffer {
  public:
    MemoryFramebuffer(std::string path, std::uint32_t xres, std::uint32_t yres, std::uint32_t bits);
    ~MemoryFramebuffer();
    MemoryFramebuffer(const MemoryFramebuffer&) = delete;
    MemoryFramebuffer& operator=(const MemoryFramebuffer&) = delete;

    const std::string& path() const { return path_; }
    // The panel's memory as it is now.
    std::vector<std::uint8_t> bytes() const;
    bool untouched() const;

    // Whether fd is open on this framebuffer's file; the answer to an ioctl request on it.
    bool answers(int fd) const;
    int answer(unsigned long request, void* arg) const;

  private:
    std::string path_;
    std::size_t size_;
    fb_var_screeninfo vinfo_{};
    fb_fix_screeninfo finfo_{};
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
