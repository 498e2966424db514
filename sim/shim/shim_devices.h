#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The device shims of the simulated appliance, preloaded into its programs. Below VORMAND_ROOT the
// appliance's device files are regular files; the calls that only a driver could answer (ioctls, reads of
// a bus) on the descriptors opened on them are answered here, every other call goes to the C library.
namespace sim_shim {

enum class Kind { i2c_bus, framebuffer, spi, gpio_chip, gpio_line, bridge_status, power_switch };

// One open descriptor that a shim answers for: its kind, its number (bus, chip) and what it selected
// (the I2C slave address, the GPIO line).
struct OpenDevice {
    Kind kind;
    int number = 0;
    int selected = -1;
    std::string path;
};

// The device that a path below VORMAND_ROOT stands for, if a shim serves it.
std::optional<OpenDevice> device_for(const char* path);
// The files of the simulation itself: VORMAND_ROOT/sim/<relative>.
std::string sim_file(const std::string& relative);

void remember(int fd, OpenDevice device);
std::optional<OpenDevice> device_at(int fd);
void select(int fd, int selected);
void forget(int fd);
// Whether a power switch's file is open: most writes of a process then pass without a look-up.
bool any_power_switch_open();

// Called once a descriptor is opened on the device's file.
void opened(int fd, const OpenDevice& device);
// The driver's answers; -1 with errno set as the driver would.
int i2c_ioctl(const OpenDevice& device, int fd, unsigned long request, void* argument);
ssize_t i2c_read(const OpenDevice& device, void* buffer, size_t count);
int framebuffer_ioctl(unsigned long request, void* argument);
void framebuffer_opened(int fd);
// Starts timing the UI loop of the process that opened the framebuffer on fd (sim/ui-loop, sim/first-frame).
void time_ui_loop(int framebuffer_fd);
int spi_ioctl(unsigned long request, void* argument);
// The bridge's status file, watched for changes: its read-only opens get a descriptor that signals each.
bool is_bridge_status(const char* path, int flags);
int open_bridge_status();
ssize_t bridge_status_read(int fd);
int gpio_ioctl(const OpenDevice& device, int fd, unsigned long request, void* argument);
// The bridge's power switches: written 1 or 0, they read "on" or "off".
using WriteCall = std::function<ssize_t(int, const void*, size_t)>;
bool is_power_switch_name(std::string_view name);
std::optional<OpenDevice> power_switch_for(std::string_view path);
ssize_t power_switch_write(int fd, const void* buffer, size_t count, const WriteCall& write_through);
// Rewrites a switch's file that holds 1 or 0 as the driver's word.
void normalise_power_switch(std::string_view name);

}  // namespace sim_shim
