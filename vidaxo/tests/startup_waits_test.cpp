/*
 * Runs the two start-up waits, for the bridge's format and for the AX modules, with a sleeper that
 * records each requested pause and returns at once. The tests compare the recorded pauses, so
 * limits of five and ten seconds are checked without spending that time. An action tied to one of
 * the sleeps changes the sandbox in the middle of a wait, as if the hardware became ready late.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "appliance.h"
#include "captured_log.h"
#include "test_support/sandbox.h"
#include "vidaxo/ax_modules.h"
#include "vidaxo/bridge_format.h"

namespace {

using namespace std::chrono_literals;
using vidaxo::BridgeFormat;

// Records each sleep and runs an action before the given one (counted from 1).
struct RecordingSleeper {
    explicit RecordingSleeper(
        size_t act_at_sleep = 0, std::function<void()> act = [] {})
        : act_at(act_at_sleep), action(std::move(act)) {}

    std::vector<std::chrono::milliseconds> sleeps;
    // The default 0 never matches, because the count is at least 1 when it is compared.
    size_t act_at;
    std::function<void()> action;

    // The returned function refers to this object, which must therefore outlive it and not be
    // moved.
    vidaxo::Sleeper sleeper() {
        return [this](std::chrono::milliseconds duration) {
            // Recorded first, so with act_at 3 the action runs inside the third sleep, before the
            // waiting code gets control back.
            sleeps.push_back(duration);
            if (sleeps.size() == act_at) action();
        };
    }
};

TEST(BridgeFormat, AValidFormatIsTakenAtOnceAnythingElseWaitsFiveSecondsForTheDefault) {
    const std::vector<std::chrono::milliseconds> fifty_waits(50, 100ms);
    // Blanks and newlines around a number are accepted. A zero, a negative number, letters or a
    // value too large for 32 bits in one field makes the whole format invalid.
    struct Case {
        const char *width, *height, *fps;
        BridgeFormat expected;
        size_t sleeps;
        const char* line;
    } cases[] = {
        {"1280", "720", "30", {1280, 720, 30}, 0, "[info] "},
        {" 3840\n", "2160\n", "60\n", {3840, 2160, 60}, 0, "[info] "},
        {"1280", "720", "0", {1920, 1080, 60}, 50, "[warning] "},
        {"-1280", "720", "30", {1920, 1080, 60}, 50, "[warning] "},
        {"1280", "abc", "30", {1920, 1080, 60}, 50, "[warning] "},
        {"1280", "720", "99999999999", {1920, 1080, 60}, 50, "[warning] "},
        {"", "", "", {1920, 1080, 60}, 50, "[warning] "},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(test_support::in_root("/proc"));
        // The case with empty fields writes nothing, so the bridge's files are missing altogether.
        if (*c.width != '\0') appliance::write_bridge(c.width, c.height, c.fps);
        CapturedLog log;
        RecordingSleeper sleeper;
        EXPECT_EQ(vidaxo::wait_bridge_format(log.logger(), sleeper.sleeper()), c.expected) << c.fps;
        EXPECT_EQ(sleeper.sleeps.size(), c.sleeps) << c.fps;
        if (c.sleeps > 0) {
            EXPECT_EQ(sleeper.sleeps, fifty_waits);
        }
        EXPECT_EQ(log.text().find(c.line), 0u) << log.text();
    }
}

TEST(BridgeFormat, TheLogNamesTheFormatFoundOrTheDefault) {
    appliance::write_bridge("1280", "720", "30");
    CapturedLog found;
    RecordingSleeper sleeper;
    vidaxo::wait_bridge_format(found.logger(), sleeper.sleeper());
    EXPECT_NE(found.text().find("] LT6911 detected: 1280x720@30\n"), std::string::npos) << found.text();

    appliance::write_bridge("1280", "720", "0");
    CapturedLog fallback;
    vidaxo::wait_bridge_format(fallback.logger(), sleeper.sleeper());
    EXPECT_NE(
        fallback.text().find("] LT6911 signal not ready or invalid after timeout. Using default 1080p60.\n"),
        std::string::npos)
        << fallback.text();
}

TEST(BridgeFormat, ABridgeThatReportsDuringTheWaitIsTaken) {
    CapturedLog log;
    // The format appears in the 30th of 50 sleeps and the wait ends right there, hence exactly 30
    // sleeps.
    RecordingSleeper sleeper(30, [] { appliance::write_bridge("1280", "720", "30"); });
    EXPECT_EQ(vidaxo::wait_bridge_format(log.logger(), sleeper.sleeper()), (BridgeFormat{1280, 720, 30}));
    EXPECT_EQ(sleeper.sleeps.size(), 30u);
}

TEST(AxModules, WaitedForUpToTwentyTimesHalfASecond) {
    const auto module = test_support::in_root("/sys/module/ax_audio");
    // A module that appears in the third sleep is found after it. One that appears in the
    // twentieth is too late: the result is false, as no further look follows the last sleep.
    struct Case {
        bool present;
        size_t appears_at;
        bool expected;
        size_t sleeps;
    } cases[] = {
        {true, 0, true, 0},
        {false, 3, true, 3},
        {false, 20, false, 20},
        {false, 0, false, 20},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(module);
        if (c.present) std::filesystem::create_directories(module);
        RecordingSleeper sleeper(c.appears_at, [&] { std::filesystem::create_directories(module); });
        EXPECT_EQ(vidaxo::wait_ax_modules(sleeper.sleeper()), c.expected) << c.appears_at;
        EXPECT_EQ(sleeper.sleeps, std::vector<std::chrono::milliseconds>(c.sleeps, 500ms)) << c.appears_at;
    }
}

}  // namespace
