// The C library calls that the shims stand between: opens are remembered when they name a served device
// (the bridge's status gets a descriptor of its own), and ioctls, reads and writes on them reach the device's
// shim.

// The definitions below replace the C library's; its inline checking wrappers would clash with them.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>

#include "shim_devices.h"

namespace {

// Stands in for the C library's open, close, read, write and ioctl, and hands a call on to the
// next definition that dlsym finds unless a shim serves the descriptor. The opens enter a served
// descriptor in the table shared with the shims and close takes it out. In between, reads, writes
// and ioctls look the descriptor up and branch on its kind.
template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A failed open leaves before the table is touched. The entry is stored before opened() runs, so
// the descriptor is already known when the device's hook gets it.
int remember(int fd, const char* path) {
    if (fd < 0) return fd;
    if (auto device = sim_shim::device_for(path)) {
        sim_shim::remember(fd, *device);
        sim_shim::opened(fd, *device);
    }
    return fd;
}

int open_with(const char* name, const char* path, int flags, va_list arguments) {
    if (sim_shim::is_bridge_status(path, flags)) return sim_shim::open_bridge_status();
    mode_t mode = 0;
    // The caller passes a mode only with flags that can create a file, and fetching an absent
    // argument is undefined. O_TMPFILE includes the O_DIRECTORY bit, so it is compared whole: a
    // plain directory open would pass a non-zero test.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(arguments, mode_t);
    return remember(next<int (*)(const char*, int, ...)>(name)(path, flags, mode), path);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = open_with("open", path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = open_with("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}

// Code built with glibc's fortified headers calls this for an open without a mode, so there is no
// variable argument to fetch.
int __open_2(const char* path, int flags) {
    if (sim_shim::is_bridge_status(path, flags)) return sim_shim::open_bridge_status();
    return remember(next<int (*)(const char*, int)>("__open_2")(path, flags), path);
}

int __open64_2(const char* path, int flags) {
    if (sim_shim::is_bridge_status(path, flags)) return sim_shim::open_bridge_status();
    return remember(next<int (*)(const char*, int)>("__open64_2")(path, flags), path);
}

int close(int fd) {
    // The entry goes first: once the number is released, another thread's open may get it, and
    // forgetting it afterwards would drop that new entry.
    sim_shim::forget(fd);
    return next<int (*)(int)>("close")(fd);
}

ssize_t read(int fd, void* buffer, size_t count) {
    const auto device = sim_shim::device_at(fd);
    if (device && device->kind == sim_shim::Kind::i2c_bus) return sim_shim::i2c_read(*device, buffer, count);
    if (device && device->kind == sim_shim::Kind::bridge_status) return sim_shim::bridge_status_read(fd);
    return next<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static const auto write_through = next<ssize_t (*)(int, const void*, size_t)>("write");
    // With no switch open, a write costs one atomic load instead of a lock and a copied entry.
    if (!sim_shim::any_power_switch_open()) return write_through(fd, buffer, count);
    const auto device = sim_shim::device_at(fd);
    // A program writing "1\n" here leaves "on\n" in the file and still gets 2 back, the count it
    // passed.
    if (device && device->kind == sim_shim::Kind::power_switch)
        return sim_shim::power_switch_write(fd, buffer, count, write_through);
    return write_through(fd, buffer, count);
}

int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const auto device = sim_shim::device_at(fd);
    if (!device) return next<int (*)(int, unsigned long, void*)>("ioctl")(fd, request, argument);
    switch (device->kind) {
        case sim_shim::Kind::i2c_bus:
            return sim_shim::i2c_ioctl(*device, fd, request, argument);
        case sim_shim::Kind::framebuffer:
            return sim_shim::framebuffer_ioctl(request, argument);
        case sim_shim::Kind::spi:
            return sim_shim::spi_ioctl(request, argument);
        case sim_shim::Kind::gpio_chip:
        case sim_shim::Kind::gpio_line:
            return sim_shim::gpio_ioctl(*device, fd, request, argument);
        case sim_shim::Kind::bridge_status:
        case sim_shim::Kind::power_switch:
            break;
    }
    // ENOTTY is the usual answer of a descriptor that does not support the request; the two kinds
    // above serve none.
    errno = ENOTTY;
    return -1;
}
}
