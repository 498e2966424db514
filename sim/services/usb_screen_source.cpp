// The host PC's USB display driver as the appliance's gadget offers it: writes a JPEG frame to
// VORMAND_ROOT/proc/udisp/vormand ten times a second, replaced whole; a 640 x 344 picture of colour bands
// that move with each frame, and the frame's number as a bright bar. Runs until SIGTERM or SIGINT.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_jpeg.h"

namespace {

constexpr unsigned width = 640;
constexpr unsigned height = 344;

std::atomic<bool> stopping{false};

std::vector<uint8_t> frame(unsigned number) {
    return make_jpeg(width, height, 3, [number](unsigned x, unsigned y) {
        if (y < 16 && x < (number * 8) % width) return std::vector<uint8_t>{255, 255, 255};
        const unsigned band = ((x + number * 4) / 80) % 4;
        const auto shade = static_cast<uint8_t>(64 + y * 191 / height);
        switch (band) {
            case 0:
                return std::vector<uint8_t>{shade, 0, 0};
            case 1:
                return std::vector<uint8_t>{0, shade, 0};
            case 2:
                return std::vector<uint8_t>{0, 0, shade};
            default:
                return std::vector<uint8_t>{shade, shade, 0};
        }
    });
}

}  // namespace

int main() {
    std::signal(SIGTERM, [](int) { stopping = true; });
    std::signal(SIGINT, [](int) { stopping = true; });
    const char* root = std::getenv("VORMAND_ROOT");
    const std::filesystem::path target = std::string(root != nullptr ? root : "") + "/proc/udisp/vormand";
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    const auto partial = target.string() + ".part";
    for (unsigned number = 0; !stopping; ++number) {
        const auto jpeg = frame(number);
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        }
        std::filesystem::rename(partial, target, error);
        usleep(100'000);
    }
    return 0;
}
