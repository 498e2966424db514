#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/child_process.h"
#include "test_support/sandbox.h"

namespace {

class CountersTest : public SimulatorTest {};

// The sum of the counters on the line of /proc/stat or /proc/net/dev that starts with the name, 0 when
// the file or the line is not there.
uint64_t counters_of(const std::filesystem::path& file, const std::string& name) {
    std::istringstream lines(test_support::read_file(file));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != name) continue;
        uint64_t sum = 0;
        for (uint64_t value = 0; words >> value;) sum += value;
        return sum;
    }
    return 0;
}

// The run's load counters advance every second as the kernel's do, so the status monitor's CPU load and
// traffic rates are not stuck at 0: the CPU counters are this machine's, the traffic of eth0 and wlan0
// grows along the run's profile.
TEST_F(CountersTest, TheCpuAndTrafficCountersAdvanceEverySecond) {
    const auto stat = test_support::in_root("/proc/stat");
    const auto dev = test_support::in_root("/proc/net/dev");
    std::filesystem::create_directories(dev.parent_path());
    test_support::ChildProcess counters(VORMAND_SIM_COUNTERS);
    struct Reading {
        uint64_t cpu, eth0, wlan0;
    };
    const auto reading = [&] {
        return Reading{counters_of(stat, "cpu"), counters_of(dev, "eth0:"), counters_of(dev, "wlan0:")};
    };
    ASSERT_TRUE(SimulatorRun::wait_for([&] { return reading().eth0 > 0; }, std::chrono::seconds(10)));
    const Reading first = reading();
    EXPECT_GT(first.cpu, 0U);
    EXPECT_GT(first.wlan0, 0U);
    ASSERT_TRUE(SimulatorRun::wait_for(
        [&] {
            const Reading now = reading();
            return now.cpu > first.cpu && now.eth0 > first.eth0 && now.wlan0 > first.wlan0;
        },
        std::chrono::seconds(10)));
}

}  // namespace
