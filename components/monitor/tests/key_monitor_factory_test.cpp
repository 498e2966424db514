/*
 * Tests how the factory picks a monitor class from the version and how the monitors behave when
 * their GPIO chip cannot be used. A failed line does not stop the factory: it still returns a
 * monitor, which keeps the error in line_error and goes on notifying observers with idle.
 */
#include "monitor/key_monitor_factory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "monitor/linux_key_monitor.h"
#include "monitor/linux_key_monitor2.h"
#include "monitor/linux_key_monitor3.h"
#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;

// Chip 3 must match the /dev/gpiochip3 path that the passive test prepares.
KeyMonitorSettings settings_for(int version) {
    return {.version = version,
            .chip = 3,
            .line = 2,
            .active = 0,
            .lpt_ms = 3000,
            .llpt_ms = 8000,
            .period_ms = 30};
}

struct Recorder : IKeyStatusObs {
    std::vector<KeyState> seen;
    void on_key_status(KeyState state) override { seen.push_back(state); }
};

TEST(KeyMonitorFactory, VersionChoosesTheMonitor) {
    // The temporary owner lives until the end of the full expression, so the raw pointer from
    // get() is still valid for the cast.
    EXPECT_NE(dynamic_cast<LinuxKeyMonitor*>(make_key_monitor(settings_for(1)).get()), nullptr);
    EXPECT_NE(dynamic_cast<LinuxKeyMonitor2*>(make_key_monitor(settings_for(2)).get()), nullptr);
    // Any version other than 1 and 2 is expected to give the third monitor, here also 0, a
    // negative and a large one.
    for (int version : {3, 0, -1, 4, 99}) {
        EXPECT_NE(dynamic_cast<LinuxKeyMonitor3*>(make_key_monitor(settings_for(version)).get()), nullptr)
            << version;
    }
}

TEST(KeyMonitorFactory, WithoutAUsableChipTheMonitorIsPassiveAndReportsIdle) {
    const fs::path chip = test_support::in_root("/dev/gpiochip3");
    struct Chip {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing. The link to
        // /dev/null covers a path that is a character device but no GPIO chip.
        void (*make)(const fs::path&);
    } chips[] = {
        {"missing", [](const fs::path&) {}},
        {"a regular file", [](const fs::path& path) { test_support::write_file(path, "not a chip"); }},
        {"another character device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); }},
    };
    for (const auto& c : chips) {
        // The whole directory is made anew, so no entry from the case before is left when the next
        // one is created.
        fs::remove_all(chip.parent_path());
        fs::create_directories(chip.parent_path());
        c.make(chip);
        for (int version : {1, 2, 3}) {
            auto monitor = make_key_monitor(settings_for(version));
            EXPECT_TRUE(monitor->line_error()) << c.name << ", version " << version;
            auto recorder = std::make_shared<Recorder>();
            ASSERT_FALSE(monitor->add_observer("wifi", recorder));
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(monitor->update());
            // Three updates give three reports of state 0: observers are still called without a
            // line.
            EXPECT_EQ(recorder->seen, (std::vector<KeyState>{0, 0, 0})) << c.name << ", version " << version;
        }
    }
}

TEST(KeyMonitorFactory, MissingChipIsReportedAsSuch) {
    auto settings = settings_for(3);
    // No test here creates chip 42, so opening it must fail with the system's own "no such file"
    // error, which the monitor has to pass on unchanged in meaning.
    settings.chip = 42;
    EXPECT_EQ(make_key_monitor(settings)->line_error(), std::errc::no_such_file_or_directory);
    settings.version = 2;
    EXPECT_EQ(make_key_monitor(settings)->line_error(), std::errc::no_such_file_or_directory);
}

}  // namespace
