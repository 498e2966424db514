/*
 * Switches the HDMI input and loop-out by reading and writing the bridge driver's power files.
 * State is read on the caller's thread, while changes run later as jobs on the worker pool. The
 * files take "1" and "0" but are read back as a word, so a written value is not what a query
 * compares.
 */
#include "devices/hdmi_dev.h"

#include <fcntl.h>
#include <unistd.h>
#include <asio/post.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "devices/devices_logger.h"
#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "tools/strings.h"
#include "tools/worker_pool.h"

namespace HDMI {
namespace {

std::string input_power() {
    return tools::fixed_path("/proc/lt6911_info/power");
}

std::string loopout_power() {
    return tools::fixed_path("/proc/lt6911_info/loopout_power");
}

std::string hdmi_power() {
    return tools::fixed_path("/proc/lt6911_info/hdmi_power");
}

// The error_code overload answers false on a failed lookup instead of throwing inside a pool job.
bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The file receives the value and a line end, as the driver expects from a shell's echo.
void write_value(const std::string& file, const char* value) {
    // Without O_CREAT a missing file is not created; the open fails and the write is dropped.
    int fd = open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return;
    std::string line = std::string(value) + "\n";
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        devices_log()->warn("{} {} could not be written", function_prefix(), file);
    }
    close(fd);
}

// Only "on", after trimming, counts; an empty or unreadable file reads as off.
bool reads_on(const std::string& file) {
    std::ifstream in(file);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    return trim(text.str()) == "on";
}

void set_input(const char* value) {
    auto file = input_power();
    if (exists(file)) write_value(file, value);
}

// The bridge takes a loop-out change only across an HDMI power cycle, with a settling pause before
// power returns.
void set_loopout(bool on, const Sleeper& sleep) {
    auto loopout = loopout_power();
    auto hdmi = hdmi_power();
    // Both files are checked before the first write, so a missing one never leaves the bridge with
    // its power cut halfway through.
    if (!exists(loopout) || !exists(hdmi)) return;
    // Switching on cuts the power before the loop-out changes, switching off changes the loop-out
    // first. Either way the change is written before power returns.
    if (on) {
        write_value(hdmi, "0");
        write_value(loopout, "1");
    } else {
        write_value(loopout, "0");
        write_value(hdmi, "0");
    }
    sleep(std::chrono::milliseconds(10));
    write_value(hdmi, "1");
}

template <class Job>
bool post(Job job) {
    asio::post(*worker_pool(), job);
    return true;
}

}  // namespace

bool In::is_enabled() {
    return reads_on(input_power());
}

bool In::enable() {
    return post([] { set_input("1"); });
}

bool In::disable() {
    return post([] { set_input("0"); });
}

bool LoopOut::is_enabled() {
    return reads_on(loopout_power());
}

bool LoopOut::enable() {
    // The job holds its own copy of the sleeper, so it does not depend on this object still
    // existing when it runs.
    return post([sleep = sleep_] { set_loopout(true, sleep); });
}

bool LoopOut::disable() {
    return post([sleep = sleep_] { set_loopout(false, sleep); });
}

Devices& devices() {
    static Devices instance;
    return instance;
}

}  // namespace HDMI
