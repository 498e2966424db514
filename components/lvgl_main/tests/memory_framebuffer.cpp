/*
 * Stands in for a framebuffer device with an ordinary file, so a display driver can open, query
 * and draw to it without hardware. The constructor writes a zeroed file and registers the object;
 * the ioctl defined here then answers for descriptors of that file and passes the others on. Tests
 * read the drawn pixels back from the file.
 */
#include "memory_framebuffer.h"

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The one framebuffer that ioctl consults. A newer object replaces an older one.
const MemoryFramebuffer* current = nullptr;

}  // namespace

MemoryFramebuffer::MemoryFramebuffer(std::string path, std::uint32_t xres, std::uint32_t yres,
                                     std::uint32_t bits)
    : path_(std::move(path)), size_(std::size_t{xres} * yres * bits / 8) {
    vinfo_.xres = vinfo_.xres_virtual = xres;
    vinfo_.yres = vinfo_.yres_virtual = yres;
    vinfo_.bits_per_pixel = bits;
    // Bytes per row without padding: 320 pixels of 16 bits give 640.
    finfo_.line_length = xres * bits / 8;
    finfo_.smem_len = static_cast<std::uint32_t>(size_);
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << std::string(size_, '\0');
    struct stat file {};
    if (stat(path_.c_str(), &file) == 0) {
        // Device and inode identify the file however its path was spelled when it was opened.
        device_ = file.st_dev;
        inode_ = file.st_ino;
    }
    current = this;
}

MemoryFramebuffer::~MemoryFramebuffer() {
    // An older object must not unregister a newer one that has taken its place.
    if (current == this) current = nullptr;
}

std::vector<std::uint8_t> MemoryFramebuffer::bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool MemoryFramebuffer::untouched() const {
    const auto panel = bytes();
    return std::all_of(panel.begin(), panel.end(), [](std::uint8_t byte) { return byte == 0; });
}

bool MemoryFramebuffer::answers(int fd) const {
    struct stat file {};
    // The inode is 0 if the constructor's stat failed, and then no descriptor matches.
    return inode_ != 0 && fstat(fd, &file) == 0 && file.st_dev == device_ && file.st_ino == inode_;
}

int MemoryFramebuffer::answer(unsigned long request, void* arg) const {
    switch (request) {
        case FBIOGET_FSCREENINFO:
            std::memcpy(arg, &finfo_, sizeof finfo_);
            return 0;
        case FBIOGET_VSCREENINFO:
            std::memcpy(arg, &vinfo_, sizeof vinfo_);
            return 0;
        // Mode changes and blanking succeed without effect; the geometry stays as constructed.
        case FBIOPUT_VSCREENINFO:
        case FBIOBLANK:
            return 0;
        default:
            errno = EINVAL;
            return -1;
    }
}

// Every ioctl of this program, the display driver's among them: the framebuffer's file gets the answers of
// a framebuffer device, anything else goes to the system's call.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (current != nullptr && current->answers(fd)) return current->answer(request, arg);
    using SystemIoctl = int (*)(int, unsigned long, ...);
    // RTLD_NEXT skips this definition, which a plain lookup could find again and call without end.
    static const auto system_ioctl = reinterpret_cast<SystemIoctl>(dlsym(RTLD_NEXT, "ioctl"));
    if (system_ioctl == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return system_ioctl(fd, request, arg);
}
