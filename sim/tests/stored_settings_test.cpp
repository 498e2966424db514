#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/sandbox.h"

namespace {

class StoredSettingsTest : public SimulatorTest {};

// A start of the LCD edition and its stop change no stored setting but the backlight level beyond the
// slider's range (the defaults' 100), which is saved as the slider's end, the same backlight. The strip's
// level 50 is one of its LED brightness and stays as the file has it.
TEST_F(StoredSettingsTest, AStartAndStopOfTheLcdEditionOnlySaveTheBacklightLevelWithinItsRange) {
    const auto config = test_support::in_root("/etc/kvm/lumeno.toml");
    const std::string given = R"([backlight]
autoclock = "none"
value = 100

[i18n]
lang = "en-US"

[strip]
hor = 5
state = false
value = 50
ver = 3

[time]
format = "12h"

[ui]
setup = false
)";
    std::filesystem::create_directories(config.parent_path());
    test_support::write_file(config, given);
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(SimulatorRun::wait_for(
        [] { return std::filesystem::exists(test_support::root() / "sim/first-frame"); },
        std::chrono::seconds(30)))
        << run.output();
    // Past the pages' timers that run once after the windows are built.
    EXPECT_TRUE(
        SimulatorRun::wait_for([] { return SimulatorRun::ui_loop_steps() > 30; }, std::chrono::seconds(10)))
        << run.output();
    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
    // Rewritten by the writer, which may leave out the last line break.
    const auto lines = [](std::string text) {
        while (text.ends_with('\n')) text.pop_back();
        return text;
    };
    std::string saved = given;
    saved.replace(saved.find("value = 100"), 11, "value = 92");
    EXPECT_EQ(lines(test_support::read_file(config)), lines(saved));
}

}  // namespace
