#pragma once

// The system calls the framebuffer driver makes on its device, behind a seam so tests and the appliance
// simulator can serve a framebuffer from memory.
#include <cstddef>

namespace lv {

class IFramebufferDevice {
  public:
    virtual ~IFramebufferDevice() = default;
    // As open(2), ioctl(2), mmap(2) (shared, read and write, offset 0) and munmap(2); errors as theirs.
    virtual int open(const char* path, int flags) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual void* mmap(size_t length, int fd) = 0;
    virtual int munmap(void* addr, size_t length) = 0;
};

// The device the driver uses from now on; NULL returns to the system's.
void set_framebuffer_device(IFramebufferDevice* device);

}  // namespace lv
