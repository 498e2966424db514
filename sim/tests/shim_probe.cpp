// Uses the simulated devices as the appliance's programs do, for the shim tests (run with the shim
// preloaded):
//   shim_probe fb      geometry, then a mapped write: RGB565 0xF800 at the first pixel of the panel
//   shim_probe gpio    the key line's level (chip 3, line 2)
//   shim_probe power V writes V and a line end to the bridge's power switch, then prints what it reads
//   shim_probe bridge N  watches the bridge's status as vidaxo does through N changes left unread, then
//                        prints the status that the next change's event shows
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/gpio.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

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

std::string bridge_file(const char* name) {
    return std::string(std::getenv("VORMAND_ROOT")) + "/proc/lt6911_info/" + name;
}

// Replaces the status whole, as the bridge's driver and sim/bridge.sh do.
void put_status(const std::string& text) {
    const std::string partial = bridge_file(".status.probe");
    std::ofstream(partial) << text << '\n';
    std::rename(partial.c_str(), bridge_file("status").c_str());
}

std::string status_text() {
    std::ifstream in(bridge_file("status"));
    std::string text;
    std::getline(in, text);
    return text;
}

constexpr auto patience = std::chrono::seconds(20);

// Puts the handshake "ok" and waits for the driver's "stable" (putting it again while unanswered: the
// driver's watch may start after the first): the driver has then taken every change before.
bool handshake() {
    put_status("ok");
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (int tries = 1;; ++tries) {
        const std::string text = status_text();
        if (text == "stable") return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (tries % 20 == 0 && text == "ok") put_status("ok");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int probe_bridge(int changes) {
    const int status = open(bridge_file("status").c_str(), O_RDONLY);
    const int events = epoll_create1(0);
    epoll_event watched{};
    watched.events = EPOLLPRI | EPOLLERR;
    if (status < 0 || events < 0 || epoll_ctl(events, EPOLL_CTL_ADD, status, &watched) != 0) return 1;
    char ignored[128];
    if (!handshake()) return 1;
    for (int change = 0; change < changes; ++change) put_status(change % 2 == 0 ? "disappear" : "stable");
    if (!handshake()) return 1;
    // Takes the event left pending; the next change must raise one of its own.
    (void)read(status, ignored, sizeof ignored);
    put_status("new res");
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        epoll_event event{};
        if (epoll_wait(events, &event, 1, 1000) != 1 || (event.events & EPOLLPRI) == 0) continue;
        (void)lseek(status, 0, SEEK_SET);
        (void)read(status, ignored, sizeof ignored);
        const std::string text = status_text();
        if (text == "new res") {
            std::printf("notified %s\n", text.c_str());
            return 0;
        }
    }
    std::printf("no notice\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "fb") return probe_framebuffer();
    if (what == "gpio") return probe_gpio();
    if (what == "power" && argc > 2) return probe_power(argv[2]);
    if (what == "bridge" && argc > 2) return probe_bridge(std::atoi(argv[2]));
    return 2;
}
