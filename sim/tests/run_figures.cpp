/*
 * Measures a simulator run from outside. Memory and descriptors come from /proc, while the UI
 * loop's pace and busy times come from the text file the loop's steps are logged to, one line a
 * step. A caller notes the step count at the start of a phase and hands it back as `from`, so that
 * earlier lines stay out of the figure.
 */
#include "run_figures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "simulator_run.h"
#include "test_support/sandbox.h"

namespace run_figures {

bool long_runs() {
    const char* value = std::getenv("VORMAND_LONG_RUNS");
    return value != nullptr && std::string(value) == "1";
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // strtol skips the blanks after the six characters of the label and stops at the unit. A
    // process that has gone gives no lines to read, so the loop falls through to -1.
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

long open_descriptors(pid_t pid) {
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error))
        ++count;
    // A process that ends during the listing gives -1, not a partial count.
    return error ? -1 : count;
}

namespace {

// The busy times (µs) of the steps after the first `from`.
std::vector<long> busy_times(std::size_t from) {
    std::istringstream lines(test_support::read_file(test_support::root() / "sim/ui-loop"));
    std::vector<long> busy;
    std::string line;
    for (std::size_t n = 0; std::getline(lines, line); ++n) {
        long at = 0;
        long took = 0;
        // A line without two numbers adds no time, yet still counts in `n`, which keeps `from` in
        // step with the count of lines.
        if (n >= from && std::sscanf(line.c_str(), "%ld %ld", &at, &took) == 2) busy.push_back(took);
    }
    return busy;
}

}  // namespace

bool ui_kept_stepping(std::size_t from, std::chrono::steady_clock::time_point since) {
    const std::size_t steps = SimulatorRun::ui_loop_steps();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since).count();
    // Only whole seconds count: after 3.9 s the loop must have made more than 15 steps. Within the
    // first second a single new step is enough.
    return steps > from + 5 * static_cast<std::size_t>(seconds);
}

std::string ui_loop_figure(const std::string& what, std::size_t from) {
    auto busy = busy_times(from);
    if (busy.empty()) return "figure: no UI loop steps " + what;
    std::sort(busy.begin(), busy.end());
    double sum = 0;
    for (long took : busy) sum += static_cast<double>(took);
    // The rank is 95 % of the count, rounded up: 20 steps give (1900 + 99) / 100 = 19, the element
    // at index 18.
    const std::size_t p95 = std::min(busy.size(), (busy.size() * 95 + 99) / 100);
    // The times are in µs and printed in ms. With an even count the median is the lower of the two
    // middle values: index 1 of 4.
    return fmt::format(
        "figure: UI loop {}: {} steps, busy per step: mean {:.2f} ms, median {:.2f} ms, 95th percentile "
        "{:.2f} ms, longest {:.2f} ms",
        what, busy.size(), sum / static_cast<double>(busy.size()) / 1000,
        busy[(busy.size() - 1) / 2] / 1000.0, busy[p95 - 1] / 1000.0, busy.back() / 1000.0);
}

}  // namespace run_figures
