/*
 * Keeps the switches of two USB functions as marker files in /boot and reruns the gadget script
 * after a change. Panel and NCM are read from their markers, whereas HID and UDisk report fixed
 * answers. Each is_enabled also updates a bit in the shared status_word, which refresh brings up
 * to date and then tests as a whole.
 */
#include "devices/usb_dev.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "devices/devices_logger.h"
#include "tools/command.h"
#include "tools/fixed_path.h"
#include "tools/location_prefix.h"

namespace USB {
namespace {

enum StatusBit : unsigned {
    hid_bit = 1U << 0,
    udisk_bit = 1U << 1,
    panel_bit = 1U << 2,
    ncm_bit = 1U << 3,
};

// Which functions were last seen on; atomic because refresh may be asked from more than one thread.
std::atomic<unsigned> status_word{0};

// Changes one bit in a single atomic step, so concurrent callers lose no update of another bit:
// with 12 stored, clearing panel_bit (4) leaves 8.
void set_bit(unsigned bit, bool on) {
    if (on) {
        status_word.fetch_or(bit, std::memory_order_relaxed);
    } else {
        status_word.fetch_and(~bit, std::memory_order_relaxed);
    }
}

std::string panel_marker() {
    return tools::fixed_path("/boot/usb.udisp");
}

std::string ncm_marker() {
    return tools::fixed_path("/boot/usb.ncm");
}

bool exists(const std::string& path) {
    std::error_code error;
    // With an error code the check does not throw; a path that cannot be examined counts as
    // absent.
    return std::filesystem::exists(path, error);
}

// Waits for the script itself, not for what it leaves running with its output inherited.
void restart_gadget() {
    if (!run_program({tools::fixed_path("/pelmora/scripts/usbdev.sh"), "restart"}, ReadUntil::child_exit)) {
        devices_log()->warn("{} the gadget script could not be run", function_prefix());
    }
}

}  // namespace

bool HID::is_enabled() {
    set_bit(hid_bit, false);
    return true;
}

bool HID::enable() {
    return true;
}

bool HID::disable() {
    return true;
}

bool UDisk::is_enabled() {
    set_bit(udisk_bit, false);
    return false;
}

bool UDisk::enable() {
    return true;
}

bool UDisk::disable() {
    return true;
}

bool Panel::is_enabled() {
    bool on = exists(panel_marker());
    set_bit(panel_bit, on);
    return on;
}

bool Panel::enable() {
    auto marker = panel_marker();
    // Returning early when the marker is already there spares a gadget restart that would change
    // nothing.
    if (exists(marker)) return true;
    int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        devices_log()->warn("{} cannot create {}: {}", function_prefix(), marker, std::strerror(errno));
        return true;
    }
    close(fd);
    restart_gadget();
    set_bit(panel_bit, true);
    return true;
}

bool Panel::disable() {
    auto marker = panel_marker();
    if (!exists(marker)) return true;
    std::error_code error;
    if (!std::filesystem::remove(marker, error)) {
        devices_log()->warn("{} cannot remove {}: {}", function_prefix(), marker, error.message());
        return true;
    }
    restart_gadget();
    set_bit(panel_bit, false);
    return true;
}

bool NCM::is_enabled() {
    bool on = exists(ncm_marker());
    set_bit(ncm_bit, on);
    return on;
}

// Unlike Panel, restarts the gadget on every call; ncm_bit follows at the next is_enabled.
bool NCM::enable() {
    run_program({"touch", ncm_marker()});
    restart_gadget();
    return true;
}

bool NCM::disable() {
    run_program({"rm", ncm_marker()});
    restart_gadget();
    return true;
}

bool Devices::refresh() {
    // Called for their effect on status_word. HID and UDisk leave their bits clear, so the result
    // is decided by the panel and NCM markers.
    hid.is_enabled();
    udisk.is_enabled();
    panel.is_enabled();
    ncm.is_enabled();
    return status_word.load(std::memory_order_relaxed) != 0;
}

Devices& devices() {
    static Devices instance;
    return instance;
}

bool is_hid_only() {
    return exists(tools::fixed_path("/dev/shm/tmp/hid_only"));
}

}  // namespace USB
