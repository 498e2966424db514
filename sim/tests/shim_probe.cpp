// Uses the simulated devices as the appliance's programs do, for the shim tests (run with the shim
// preloaded):
//   shim_probe fb      geometry, then a mapped write: RGB565 0xF800 at the first pixel of the panel
//   shim_probe gpio    the key line's level (chip 3, line 2)
//   shim_probe power V writes V and a line end to the bridge's power switch, then prints what it reads
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/gpio.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string device(const char* name) {
    return std::string(std::getenv("VORMAND_ROOT")) + "/dev/" + name;
}

int probe_framebuffer() {
    const int fd = open(device("fb0").c_str(), O_RDWR);
    fb_var_screeninfo variable{};
    fb_fix_screeninfo fixed{};
    if (fd < 0 || ioctl(fd, FBIOGET_VSCREENINFO, &variable) != 0 ||
        ioctl(fd, FBIOGET_FSCREENINFO, &fixed) != 0)
        return 1;
    std::printf("%ux%u %ubpp line %u size %u\n", variable.xres, variable.yres, variable.bits_per_pixel,
                fixed.line_length, fixed.smem_len);
    void* memory = mmap(nullptr, fixed.smem_len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) return 1;
    const uint16_t red = 0xF800;
    std::memcpy(memory, &red, sizeof red);
    munmap(memory, fixed.smem_len);
    close(fd);
    return 0;
}

int probe_gpio() {
    const int chip = open(device("gpiochip3").c_str(), O_RDONLY);
    gpiohandle_request request{};
    request.lineoffsets[0] = 2;
    request.lines = 1;
    request.flags = GPIOHANDLE_REQUEST_INPUT;
    if (chip < 0 || ioctl(chip, GPIO_GET_LINEHANDLE_IOCTL, &request) != 0) return 1;
    gpiohandle_data data{};
    if (ioctl(request.fd, GPIOHANDLE_GET_LINE_VALUES_IOCTL, &data) != 0) return 1;
    std::printf("level %d\n", data.values[0]);
    close(request.fd);
    close(chip);
    return 0;
}

int probe_power(const std::string& value) {
    const std::string path = std::string(std::getenv("VORMAND_ROOT")) + "/proc/lt6911_info/power";
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const std::string line = value + "\n";
    if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    close(fd);
    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return 1;
    char text[64] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    std::fwrite(text, 1, got, stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "fb") return probe_framebuffer();
    if (what == "gpio") return probe_gpio();
    if (what == "power" && argc > 2) return probe_power(argv[2]);
    return 2;
}
