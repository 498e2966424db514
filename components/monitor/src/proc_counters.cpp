/*
 * Reads CPU and network counters from text in the format of /proc/stat and /proc/net/dev, and
 * turns two readings into a load or a rate. The readers return nothing on unusable input, which
 * makes CounterSamples keep its earlier readings.
 */
#include "proc_counters.h"

#include <fstream>
#include <sstream>

#include "tools/strings.h"

std::optional<CounterSamples::Counters> read_cpu_counters(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    std::istringstream fields(line);
    std::string label;
    fields >> label;
    // The first line sums up all cores; per-core lines have labels such as cpu0.
    if (label != "cpu") return std::nullopt;
    uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    if (!(fields >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal)) return std::nullopt;
    // first is the idle time and second the total. The guest columns after steal are left out
    // because the kernel already counts them in user and nice.
    return CounterSamples::Counters{idle + iowait,
                                    user + nice + system + idle + iowait + irq + softirq + steal};
}

std::optional<CounterSamples::Counters> read_traffic_counters(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string line;
    // The table starts with two heading lines.
    for (int header = 0; header < 2 && std::getline(in, line); ++header) {
    }
    CounterSamples::Counters sums;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto name = trim(std::string_view(line).substr(0, colon));
        if (name != "eth0" && name != "wlan0") continue;
        std::istringstream fields(line.substr(colon + 1));
        uint64_t values[16] = {};
        bool complete = true;
        for (auto& value : values) complete = complete && static_cast<bool>(fields >> value);
        if (!complete) continue;
        // Eight receive columns come before eight transmit columns, so 0 is bytes received and 8
        // bytes sent.
        sums.first += values[0];
        sums.second += values[8];
    }
    // Two zero sums count as no reading, as when neither interface is listed.
    if (sums.first == 0 && sums.second == 0) return std::nullopt;
    return sums;
}

float cpu_load_percent(const CounterSamples::Reading& before, const CounterSamples::Reading& after) {
    if (after.first < before.first || after.second < before.second) return 0;
    uint64_t total = after.second - before.second;
    uint64_t idle = after.first - before.first;
    // If the total grows by 400 and idle by 300, the load is 100 of 400, or 25 percent.
    if (total == 0 || idle > total) return 0;
    return static_cast<float>(total - idle) * 100.0f / static_cast<float>(total);
}

float rate_mbit_s(uint64_t bytes_before, uint64_t bytes_after, std::chrono::steady_clock::duration interval) {
    auto seconds = std::chrono::duration<float>(interval).count();
    if (seconds <= 0) return 0;
    // 1250000 bytes in one second are 10 Mbit/s. A counter that went backwards gives 0.
    return static_cast<float>(counter_growth(bytes_before, bytes_after)) * 8.0f /
           (seconds * 1000.0f * 1000.0f);
}
