/*
 * Works out from a path which device it stands for and keeps the process-wide table of the
 * descriptors opened on such devices. The table is reached only under one mutex, and look-ups hand
 * out copies. A counter of the power switch entries is kept in step with it, so that the frequent
 * question whether one is open needs no lock.
 */
#include "shim_devices.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

namespace sim_shim {
namespace {

// Built on first use, as the table is, so that an open made while other static objects are still
// being constructed finds it ready.
std::mutex& devices_lock() {
    static std::mutex lock;
    return lock;
}

std::map<int, OpenDevice>& open_devices() {
    static std::map<int, OpenDevice> devices;
    return devices;
}

// Equals the number of power_switch entries in the table. It changes only under the lock and is
// atomic for the reader that takes none.
std::atomic<int> power_switches_open{0};

// The decimal number that ends the name after the prefix ("i2c-7" after "i2c-"), up to three digits.
std::optional<int> number_after(std::string_view name, std::string_view prefix) {
    // A bare prefix is refused, and three digits keep the number at 999 or less, so the sum below
    // cannot overflow.
    if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 3)
        return std::nullopt;
    int number = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "i2c-12" the number goes from 1 to 1 * 10 + 2 = 12.
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

std::optional<OpenDevice> device_for(const char* path) {
    const char* root = std::getenv("VORMAND_ROOT");
    if (root == nullptr || path == nullptr) return std::nullopt;
    const std::string prefix = std::string(root) + "/dev/";
    const std::string_view name(path);
    // Asked before the prefix test because the switches lie below /proc, which that test would
    // turn away.
    if (auto power = power_switch_for(name)) return power;
    if (!name.starts_with(prefix)) return std::nullopt;
    const std::string_view device = name.substr(prefix.size());
    if (auto bus = number_after(device, "i2c-"))
        return OpenDevice{Kind::i2c_bus, *bus, -1, std::string(name)};
    if (auto fb = number_after(device, "fb"))
        return OpenDevice{Kind::framebuffer, *fb, -1, std::string(name)};
    if (auto chip = number_after(device, "gpiochip"))
        return OpenDevice{Kind::gpio_chip, *chip, -1, std::string(name)};
    if (device.starts_with("spidev")) return OpenDevice{Kind::spi, 0, -1, std::string(name)};
    return std::nullopt;
}

std::string sim_file(const std::string& relative) {
    const char* root = std::getenv("VORMAND_ROOT");
    return std::string(root != nullptr ? root : "") + "/sim/" + relative;
}

void remember(int fd, OpenDevice device) {
    std::lock_guard guard(devices_lock());
    auto& devices = open_devices();
    // A descriptor closed past the shim (by the C library's own streams) comes back under the same number.
    if (auto found = devices.find(fd); found != devices.end() && found->second.kind == Kind::power_switch)
        --power_switches_open;
    // When a switch replaces a stale switch entry, the count ends at 1 as before, matching the
    // single entry.
    if (device.kind == Kind::power_switch) ++power_switches_open;
    devices[fd] = std::move(device);
}

// The copy stays usable after the lock is released, even if another thread forgets the descriptor.
// Changing it does not reach the table; select does that.
std::optional<OpenDevice> device_at(int fd) {
    std::lock_guard guard(devices_lock());
    auto found = open_devices().find(fd);
    if (found == open_devices().end()) return std::nullopt;
    return found->second;
}

void select(int fd, int selected) {
    std::lock_guard guard(devices_lock());
    auto found = open_devices().find(fd);
    if (found != open_devices().end()) found->second.selected = selected;
}

void forget(int fd) {
    std::lock_guard guard(devices_lock());
    auto found = open_devices().find(fd);
    // Usual case: close calls this for ordinary descriptors too, and they must not lower the
    // counter.
    if (found == open_devices().end()) return;
    // Read before the erase, which invalidates the iterator.
    if (found->second.kind == Kind::power_switch) --power_switches_open;
    open_devices().erase(found);
}

bool any_power_switch_open() {
    // Relaxed order is enough as only the number matters here; the entries themselves are read
    // under the mutex.
    return power_switches_open.load(std::memory_order_relaxed) > 0;
}

void opened(int fd, const OpenDevice& device) {
    if (device.kind == Kind::framebuffer) framebuffer_opened(fd);
}

}  // namespace sim_shim
