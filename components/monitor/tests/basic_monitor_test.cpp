/*
 * Tests the error category and DefaultBasicMonitor's observer registry, its notification cycle and
 * its fallback values. The server-type file in the sandbox controls whether observers hear
 * anything: once it names a known type, every tenth update delivers a status. The tests drive the
 * monitor by calling update or run_cycle and then look at what the observers collected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "monitor/basic_monitor_error.h"
#include "monitor/default_basic_monitor.h"
#include "recording_observer.h"
#include "test_support/sandbox.h"

namespace {

// Writes its name into a list shared with other observers, which makes the order of calls visible
// across them. The list belongs to the test and must outlive every notification.
class NamedObserver : public ISysBasicStatusObs {
  public:
    NamedObserver(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name)), calls_(calls) {}
    void on_basic_status(const BasicStatus&) override { calls_.push_back(name_); }

  private:
    std::string name_;
    std::vector<std::string>& calls_;
};

void write_server_type(std::string_view text) {
    test_support::write_file(test_support::in_root("/etc/kvm/server.txt"), text);
}

TEST(BasicMonitorError, CategoryNamesAndMessages) {
    EXPECT_STREQ(basic_monitor_category().name(), "BasicMonitorError");
    // 4 and -1 lie outside the values 0 to 3 and are expected to read "success" as well.
    struct Case {
        int value;
        const char* message;
    } cases[] = {{0, "success"},   {1, "invalid"}, {2, "exists"},
                 {3, "not_found"}, {4, "success"}, {-1, "success"}};
    for (const auto& c : cases) EXPECT_EQ(basic_monitor_category().message(c.value), c.message) << c.value;
    // The assignment compiles only while the enum is registered as an error-code enum, so this
    // also checks the implicit conversion.
    std::error_code code = BasicMonitorError::exists;
    EXPECT_EQ(code.category(), basic_monitor_category());
    EXPECT_EQ(code.value(), 2);
}

TEST(BasicMonitor, ObserversAreKeyedByNameAndNotifiedInNameOrder) {
    DefaultBasicMonitor monitor;
    std::vector<std::string> calls;
    // The methods return an error code, and false means no error. "u8g2app" is added before
    // "lvglapp" so that name order and order of adding differ.
    EXPECT_FALSE(monitor.add_observer("u8g2app", std::make_shared<NamedObserver>("first", calls)));
    EXPECT_FALSE(monitor.add_observer("lvglapp", std::make_shared<NamedObserver>("lvgl", calls)));
    EXPECT_EQ(monitor.add_observer("u8g2app", std::make_shared<NamedObserver>("second", calls)),
              BasicMonitorError::exists);
    EXPECT_EQ(monitor.add_observer("none", nullptr), BasicMonitorError::invalid);
    EXPECT_EQ(monitor.remove_observer("other"), BasicMonitorError::not_found);

    EXPECT_FALSE(monitor.notify());
    // "first" shows that the refused second observer did not replace the one already registered
    // under that name.
    EXPECT_EQ(calls, (std::vector<std::string>{"lvgl", "first"}));
    EXPECT_FALSE(monitor.remove_observer("lvglapp"));
    EXPECT_EQ(monitor.remove_observer("lvglapp"), BasicMonitorError::not_found);
    calls.clear();
    monitor.notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(BasicMonitor, ObserversHearNothingWithoutAKnownServerType) {
    struct Case {
        std::optional<std::string> file;  // none: no file at all
        // Statuses received in total after nine and after ten updates; a known type gives 0 and
        // then 1.
        size_t after_nine, after_ten;
        const char* server_type;
    } cases[] = {
        {std::nullopt, 0, 0, ""},
        {"", 0, 0, ""},
        {"pikvm2\n", 0, 0, ""},
        {"vor mand", 0, 0, ""},
        {"vormand", 0, 1, "Vormand"},
        {" pikvm \n", 0, 1, "PiKVM"},
        {"\tPiKvM\r\nVORMAND\n", 0, 1, "PiKVM"},
    };
    // A new monitor for each case starts the count at zero and forgets the type found before. The
    // old file is removed so that the case without a file really has none. The last case shows
    // that just the first line counts, without regard to case or surrounding white space.
    for (const auto& c : cases) {
        std::filesystem::remove(test_support::in_root("/etc/kvm/server.txt"));
        if (c.file) write_server_type(*c.file);
        DefaultBasicMonitor monitor;
        auto observer = std::make_shared<RecordingObserver>();
        monitor.add_observer("ui", observer);
        for (int i = 0; i < 9; ++i) EXPECT_FALSE(monitor.update());
        EXPECT_EQ(observer->received.size(), c.after_nine) << c.file.value_or("(none)");
        EXPECT_FALSE(monitor.update());
        // Must be an ASSERT: calling back() on an empty vector below would be undefined.
        ASSERT_EQ(observer->received.size(), c.after_ten) << c.file.value_or("(none)");
        if (c.after_ten > 0) {
            EXPECT_EQ(observer->received.back().server_type, c.server_type);
        }
    }
}

TEST(BasicMonitor, ServerTypeIsReadUntilKnownAndThenKept) {
    DefaultBasicMonitor monitor;
    auto observer = std::make_shared<RecordingObserver>();
    monitor.add_observer("ui", observer);
    // 25 updates would have given two statuses if updates without a known type counted towards the
    // cycle.
    for (int i = 0; i < 25; ++i) monitor.update();
    EXPECT_TRUE(observer->received.empty());

    // The count starts with the first update that finds the type.
    write_server_type("PIKVM\n");
    for (int i = 0; i < 9; ++i) monitor.update();
    EXPECT_TRUE(observer->received.empty());
    monitor.update();
    ASSERT_EQ(observer->received.size(), 1u);

    // Neither another type nor a missing file changes what was found: the two further cycles still
    // deliver, which makes three statuses, all with "PiKVM".
    write_server_type("vormand\n");
    run_cycle(monitor);
    std::filesystem::remove(test_support::in_root("/etc/kvm/server.txt"));
    run_cycle(monitor);
    ASSERT_EQ(observer->received.size(), 3u);
    for (const auto& status : observer->received) EXPECT_EQ(status.server_type, "PiKVM");
}

TEST(BasicMonitor, FirstCycleFallsBackWithoutTheWebService) {
    write_server_type("vormand");
    DefaultBasicMonitor monitor;
    auto observer = std::make_shared<RecordingObserver>();
    monitor.add_observer("ui", observer);
    run_cycle(monitor);
    ASSERT_EQ(observer->received.size(), 1u);
    const auto& status = observer->received[0];
    EXPECT_EQ(status.resolution, "0x0");
    EXPECT_EQ(status.stream_type, "--");
    EXPECT_EQ(status.quality, "--");
    EXPECT_EQ(status.fps, 0);
    EXPECT_EQ(status.bitrate, 0);
    EXPECT_EQ(status.delay, 0);
    // Load and rates come from the change between two readings, so they are still 0 after the
    // first cycle.
    EXPECT_EQ(status.cpu_load, 0);
    EXPECT_EQ(status.tx_rate, 0);
    EXPECT_EQ(status.rx_rate, 0);
}

}  // namespace
