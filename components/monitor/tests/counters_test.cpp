#include <gtest/gtest.h>

#include <fmt/format.h>
#include <filesystem>

#include "monitor/default_basic_monitor.h"
#include "recording_observer.h"
#include "test_support/sandbox.h"

namespace {

using namespace std::chrono_literals;

struct Traffic {
    const char* name;
    uint64_t rx, tx;
};

std::string net_dev(std::initializer_list<Traffic> interfaces) {
    std::string text =
        "Inter-|   Receive                                                |  Transmit\n"
        " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo "
        "colls "
        "carrier compressed\n";
    for (const auto& i : interfaces) {
        text += fmt::format("{:>6}: {} 10 0 0 0 0 0 0 {} 20 0 0 0 0 0 0\n", i.name, i.rx, i.tx);
    }
    return text;
}

class Counters : public testing::Test {
  protected:
    void SetUp() override {
        test_support::write_file(test_support::in_root("/etc/kvm/server.txt"), "vormand\n");
        monitor.add_observer("ui", observer);
    }

    BasicStatus cycle_at(std::chrono::milliseconds when) {
        now = std::chrono::steady_clock::time_point{} + when;
        observer->received.clear();
        run_cycle(monitor);
        EXPECT_EQ(observer->received.size(), 1u);
        return observer->received.empty() ? BasicStatus{} : observer->received.back();
    }

    std::chrono::steady_clock::time_point now{};
    DefaultBasicMonitor monitor{{.clock = [this] { return now; }, .interfaces = {}}};
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    std::filesystem::path stat = test_support::in_root("/proc/stat");
    std::filesystem::path dev = test_support::in_root("/proc/net/dev");
};

TEST_F(Counters, CpuLoadFromSamplesAtMostOneSecondApart) {
    struct Step {
        std::chrono::milliseconds when;
        std::optional<std::string> stat;  // none: the file is missing
        float load;
    } steps[] = {
        {0ms, "cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 1 2 3 4 5 6 7 8\n", 0},  // one sample only
        {1000ms, "cpu  200 0 200 1300 300 0 0 0 0 0\n", 20},                   // idle 800 of 1000
        {1500ms, "cpu  900 0 900 1300 300 0 0 0 0 0\n", 20},                   // not due: kept
        {2000ms, "cpu  200 0 200 1300 300 0 0 0 0 0\n", 0},                    // nothing moved
        {3000ms, "cpu  10 0 10 100 10 0 0 0\n", 0},                            // counters went back
        {4000ms, "cpu  85 0 10 120 15 0 0 0\n", 75},                           // 100 of which 25 idle
        {5000ms, "cpu  185 0 10 125 5 0 0 0\n", 0},                            // iowait went back
        {6000ms, std::nullopt, 0},                                             // samples kept
        {7000ms, "intr 1 2 3 4 5 6 7 8\n", 0},                                 // no cpu line
        {8000ms, "cpu  285 0 10 125 5 0 0 0\n", 100},                          // from the 5 s sample
        {9000ms, "cpu  1 2 3\n", 100},                                         // too few counters
    };
    for (const auto& step : steps) {
        std::filesystem::remove(stat);
        if (step.stat) test_support::write_file(stat, *step.stat);
        EXPECT_FLOAT_EQ(cycle_at(step.when).cpu_load, step.load) << step.when.count() << " ms";
    }
}

TEST_F(Counters, TrafficRatesOverTheMeasuredInterval) {
    struct Step {
        std::chrono::milliseconds when;
        std::optional<std::string> dev;  // none: the file is missing
        float rx, tx;
    } steps[] = {
        {0ms, net_dev({{"lo", 9'000'000, 9'000'000}, {"eth0", 1'000'000, 2'000'000}, {"wlan0", 0, 0}}), 0, 0},
        // 1 and 2 Mbit in one second; lo and other names do not count.
        {1000ms,
         net_dev({{"lo", 99'000'000, 1},
                  {"eth0", 1'100'000, 2'200'000},
                  {"wlan0", 25'000, 50'000},
                  {"eth0.5", 7'000'000, 7'000'000}}),
         1, 2},
        // Half a second later nothing is sampled: the rates stay.
        {1500ms, net_dev({{"eth0", 9'000'000, 9'000'000}}), 1, 2},
        // 4 Mbit received over two seconds.
        {3000ms, net_dev({{"eth0", 1'500'000, 2'200'000}, {"wlan0", 125'000, 50'000}}), 2, 0},
        // wlan0 was made anew: its counters started again from 0.
        {4000ms, net_dev({{"eth0", 1'500'000, 2'200'000}, {"wlan0", 1'000, 2'000}}), 0, 0},
        {5000ms, net_dev({{" eth0 ", 1'625'000, 2'450'000}, {"wlan0", 1'000, 2'000}}), 1, 2},
        // All zero or missing: no sample, the last rates stay.
        {6000ms, net_dev({{"eth0", 0, 0}}), 1, 2},
        {7000ms, std::nullopt, 1, 2},
        // A line without a colon and a short line are skipped; 9 Mbit over the 3 s since the 5 s sample.
        {8000ms,
         net_dev({{"eth0", 2'750'000, 2'450'000}, {"wlan0", 1'000, 2'000}}) + "garbage line\nwlan0: 5 6\n", 3,
         0},
    };
    for (const auto& step : steps) {
        std::filesystem::remove(dev);
        if (step.dev) test_support::write_file(dev, *step.dev);
        auto status = cycle_at(step.when);
        EXPECT_FLOAT_EQ(status.rx_rate, step.rx) << step.when.count() << " ms";
        EXPECT_FLOAT_EQ(status.tx_rate, step.tx) << step.when.count() << " ms";
    }
}

}  // namespace
