// Preloaded into lumeno by the simulator (sim/run-lumeno.sh). Below VORMAND_ROOT the I2C bus devices
// "dev/i2c-<n>" are regular files, so their selects, reads and transfers are answered here: an OLED
// answers at address 0x3c on bus VORMAND_SIM_OLED_BUS (default 7), nothing else answers. Each complete
// frame the display receives is written to VORMAND_SIM_OLED_PNG (4x, lit pixels white), replaced whole.
// The panel is taken to be mounted turned by half a circle, for which lumeno's default oled.dir "true"
// (its picture turned in software) shows upright.

// The definitions below replace the C library's; its inline checking wrappers would clash with them.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "png_writer.h"
#include "ssd1306_model.h"

namespace {

// The bus number is read from the opened path and the address is checked on each access, so a
// display is found only when both match.
constexpr int display_address = 0x3c;

// The slave stays -1 until an I2C_SLAVE request sets it. As -1 never equals 0x3c, a plain read
// before that selection fails with ENXIO.
struct OpenBus {
    int number;
    int slave = -1;
};

// A local static is built on first use, so the lock works even if a hook is called before this
// library's own static objects would have been set up.
std::mutex& buses_lock() {
    static std::mutex lock;
    return lock;
}

// Keyed by file descriptor; callers hold buses_lock() for as long as they use the map or an
// iterator into it.
std::map<int, OpenBus>& open_buses() {
    static std::map<int, OpenBus> buses;
    return buses;
}

// RTLD_NEXT searches the libraries after this one, which gives the C library's function. Calling
// open or close by name here would come back to the hooks below and recurse.
template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// With VORMAND_ROOT=/r, "/r/dev/i2c-7" gives 7, while "/r/dev/i2c-" and "/r/dev/i2c-7x" give
// nothing. The limit of three digits keeps std::stoi from throwing on an overlong number.
std::optional<int> bus_of(const char* path) {
    const char* root = std::getenv("VORMAND_ROOT");
    if (root == nullptr || path == nullptr) return std::nullopt;
    const std::string prefix = std::string(root) + "/dev/i2c-";
    const std::string name(path);
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return std::nullopt;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 3) return std::nullopt;
    return std::stoi(digits);
}

int display_bus() {
    const char* configured = std::getenv("VORMAND_SIM_OLED_BUS");
    return configured != nullptr ? std::atoi(configured) : 7;
}

// Passes the descriptor through unchanged, failed ones included. A new entry replaces one left
// under the same number, so the slave starts unselected.
int remember(int fd, const char* path) {
    if (fd < 0) return fd;
    if (const auto bus = bus_of(path)) {
        std::lock_guard guard(buses_lock());
        open_buses()[fd] = {*bus};
    }
    return fd;
}

// Hands out a copy, so callers can go on without the lock; a change to the slave has to go through
// the map.
std::optional<OpenBus> bus_at(int fd) {
    std::lock_guard guard(buses_lock());
    auto found = open_buses().find(fd);
    if (found == open_buses().end()) return std::nullopt;
    return found->second;
}

bool is_display(const OpenBus& bus, int address) {
    return bus.number == display_bus() && address == display_address;
}

// Writes beside the target and then renames, so a viewer polling the target sees the old picture
// or the new one, not half of one.
void write_picture(const Ssd1306Model& model) {
    const char* target = std::getenv("VORMAND_SIM_OLED_PNG");
    if (target == nullptr) return;
    constexpr int scale = 4;
    constexpr int width = Ssd1306Model::width * scale;
    constexpr int height = Ssd1306Model::height * scale;
    std::vector<uint8_t> grey(size_t{width} * height);
    for (int y = 0; y < height; ++y) {
        // Both axes are mirrored, which is a half turn: picture pixels 0 to 3 of a row all come
        // from the model's last column.
        for (int x = 0; x < width; ++x)
            grey[size_t(y) * width + size_t(x)] =
                model.lit(Ssd1306Model::width - 1 - x / scale, Ssd1306Model::height - 1 - y / scale) ? 0xff
                                                                                                     : 0x00;
    }
    const std::string partial = std::string(target) + ".part";
    if (!write_grey_png(partial, width, height, grey)) return;
    std::error_code ignored;
    std::filesystem::rename(partial, target, ignored);
}

// The display's transfers, one frame at a time.
int transfer(const OpenBus& bus, const i2c_rdwr_ioctl_data& messages) {
    // The model lives across calls because a frame may arrive in several transfers; the lock keeps
    // transfers of different threads from mixing in it.
    static std::mutex model_lock;
    static Ssd1306Model model;
    std::lock_guard guard(model_lock);
    for (unsigned m = 0; m < messages.nmsgs; ++m) {
        const i2c_msg& message = messages.msgs[m];
        // I2C_RDWR messages carry their own address, so the slave selected on the descriptor plays
        // no part. Messages before a refused one have already reached the model.
        if (!is_display(bus, message.addr)) {
            errno = ENXIO;
            return -1;
        }
        if ((message.flags & I2C_M_RD) == 0 && model.write(message.buf, message.len)) write_picture(model);
    }
    return static_cast<int>(messages.nmsgs);
}

// The mode may be taken from the arguments only when the flags promise one. O_TMPFILE consists of
// several bits, one shared with O_DIRECTORY, hence the comparison with the whole mask.
int open_with(const char* name, const char* path, int flags, va_list arguments) {
    mode_t mode = 0;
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

// Programs built for large file offsets call this symbol instead of open, so both are hooked.
int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = open_with("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}

// Fortified programs call this entry when they pass no mode and the flags are not known at compile
// time.
int __open_2(const char* path, int flags) {
    return remember(next<int (*)(const char*, int)>("__open_2")(path, flags), path);
}

int __open64_2(const char* path, int flags) {
    return remember(next<int (*)(const char*, int)>("__open64_2")(path, flags), path);
}

// The entry goes before the descriptor is closed: afterwards another thread's open could get the
// same number, and its fresh entry would be erased.
int close(int fd) {
    {
        std::lock_guard guard(buses_lock());
        open_buses().erase(fd);
    }
    return next<int (*)(int)>("close")(fd);
}

ssize_t read(int fd, void* buffer, size_t count) {
    const auto bus = bus_at(fd);
    if (!bus) return next<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, count);
    if (!is_display(*bus, bus->slave)) {
        errno = ENXIO;
        return -1;
    }
    // The display answers a plain read with zeros and the full count, so a probe by reading finds
    // it present.
    std::fill_n(static_cast<uint8_t*>(buffer), count, uint8_t{0});
    return static_cast<ssize_t>(count);
}

int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const auto bus = bus_at(fd);
    if (!bus) return next<int (*)(int, unsigned long, void*)>("ioctl")(fd, request, argument);
    switch (request) {
        case I2C_SLAVE:
        case I2C_SLAVE_FORCE: {
            // Set through the map, since bus is only a copy. The address arrives as an integer in
            // the pointer-sized argument.
            std::lock_guard guard(buses_lock());
            open_buses()[fd].slave = static_cast<int>(reinterpret_cast<uintptr_t>(argument));
            return 0;
        }
        case I2C_RDWR:
            return transfer(*bus, *static_cast<i2c_rdwr_ioctl_data*>(argument));
        // Other requests, such as I2C_SMBUS, are refused as a device without them would.
        default:
            errno = ENOTTY;
            return -1;
    }
}
}
