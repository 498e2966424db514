// The I2C buses: an OLED answers at address 0x3c on bus VORMAND_SIM_OLED_BUS (default 7), nothing else
// answers. Each complete frame the display receives is written to VORMAND_SIM_OLED_PNG (4x, lit pixels
// white), replaced whole; with VORMAND_SIM_OLED_FRAME_MS set, each frame takes that long to arrive, as on
// a stalled bus. The panel is taken to be mounted turned by half a circle, for which lumeno's
// default oled.dir "true" (its picture turned in software) shows upright.
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "png_writer.h"
#include "shim_devices.h"
#include "ssd1306_model.h"

namespace sim_shim {
namespace {

constexpr int display_address = 0x3c;

int display_bus() {
    const char* configured = std::getenv("VORMAND_SIM_OLED_BUS");
    return configured != nullptr ? std::atoi(configured) : 7;
}

bool is_display(const OpenDevice& bus, int address) {
    return bus.number == display_bus() && address == display_address;
}

// Replaces the file whole, so a reader never sees half a frame.
void replace_file(const std::string& target, const std::vector<uint8_t>& bytes) {
    const std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return;
    }
    std::error_code ignored;
    std::filesystem::rename(partial, target, ignored);
}

// The panel as the user sees it (the display is mounted upside down): one byte a pixel, 0xff lit, into
// sim/oled for the viewer, and 4x as the PNG VORMAND_SIM_OLED_PNG when it is set.
void write_picture(const Ssd1306Model& model) {
    constexpr int width = Ssd1306Model::width;
    constexpr int height = Ssd1306Model::height;
    std::vector<uint8_t> grey(size_t{width} * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            grey[size_t(y) * width + size_t(x)] = model.lit(width - 1 - x, height - 1 - y) ? 0xff : 0x00;
    }
    replace_file(sim_file("oled"), grey);
    const char* target = std::getenv("VORMAND_SIM_OLED_PNG");
    if (target == nullptr) return;
    constexpr int scale = 4;
    std::vector<uint8_t> scaled(size_t{width * scale} * height * scale);
    for (int y = 0; y < height * scale; ++y) {
        for (int x = 0; x < width * scale; ++x)
            scaled[size_t(y) * width * scale + size_t(x)] =
                grey[size_t(y / scale) * width + size_t(x / scale)];
    }
    const std::string partial = std::string(target) + ".part";
    if (!write_grey_png(partial, width * scale, height * scale, scaled)) return;
    std::error_code ignored;
    std::filesystem::rename(partial, target, ignored);
}

void delay_frame() {
    const char* configured = std::getenv("VORMAND_SIM_OLED_FRAME_MS");
    if (configured != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(configured)));
}

// The display's transfers, one frame at a time.
int transfer(const OpenDevice& bus, const i2c_rdwr_ioctl_data& messages) {
    static std::mutex model_lock;
    static Ssd1306Model model;
    std::lock_guard guard(model_lock);
    for (unsigned m = 0; m < messages.nmsgs; ++m) {
        const i2c_msg& message = messages.msgs[m];
        if (!is_display(bus, message.addr)) {
            errno = ENXIO;
            return -1;
        }
        if ((message.flags & I2C_M_RD) == 0 && model.write(message.buf, message.len)) {
            write_picture(model);
            delay_frame();
        }
    }
    return static_cast<int>(messages.nmsgs);
}

}  // namespace

ssize_t i2c_read(const OpenDevice& bus, void* buffer, size_t count) {
    if (!is_display(bus, bus.selected)) {
        errno = ENXIO;
        return -1;
    }
    std::fill_n(static_cast<uint8_t*>(buffer), count, uint8_t{0});
    return static_cast<ssize_t>(count);
}

int i2c_ioctl(const OpenDevice& bus, int fd, unsigned long request, void* argument) {
    switch (request) {
        case I2C_SLAVE:
        case I2C_SLAVE_FORCE:
            select(fd, static_cast<int>(reinterpret_cast<uintptr_t>(argument)));
            return 0;
        case I2C_RDWR:
            return transfer(bus, *static_cast<i2c_rdwr_ioctl_data*>(argument));
        default:
            errno = ENOTTY;
            return -1;
    }
}

}  // namespace sim_shim
