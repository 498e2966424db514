#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support/sandbox.h"
#include "tools/process.h"

namespace {

using testing::HasSubstr;

// The real program on a fresh appliance root: without a UI application it ends at the UI choice.
TEST(LumenoBinaryTest, WithoutAUiAppEndsWithStatus255) {
    auto run = run_process(VORMAND_BINARY_DIR "/lumeno/lumeno", {});
    ASSERT_TRUE(run.has_value()) << run.error();
    EXPECT_EQ(*run, 255);
    EXPECT_TRUE(std::filesystem::exists(test_support::in_root("/etc/kvm/lumeno.toml")));
    auto log = test_support::read_file(test_support::in_root("/var/log/corvane/lumeno.log"));
    EXPECT_THAT(log, HasSubstr("] [main] [error] could not find any ui app\n"));
}

// A kill during a settings write leaves the temporary file beside the whole settings file.
TEST(LumenoBinaryTest, ATemporaryFileLeftByACrashedWriteIsRemovedAtStart) {
    auto config = test_support::in_root("/etc/kvm/lumeno.toml");
    test_support::write_file(config, "[strip]\nhor = 12\n");
    test_support::write_file(config.string() + ".tmp", "[strip]\nho");
    auto run = run_process(VORMAND_BINARY_DIR "/lumeno/lumeno", {});
    ASSERT_TRUE(run.has_value()) << run.error();
    EXPECT_FALSE(std::filesystem::exists(config.string() + ".tmp"));
    EXPECT_THAT(test_support::read_file(config), HasSubstr("hor = 12"));
}

// The bridge's version file as a FIFO: a read of it before the options are handled would never end.
TEST(LumenoBinaryTest, HelpAndVersionTouchNoFileOfTheAppliance) {
    auto version = test_support::in_root("/proc/lt6911_info/version");
    std::filesystem::create_directories(version.parent_path());
    ASSERT_EQ(mkfifo(version.c_str(), 0600), 0);
    for (const char* option : {"-h", "-v"}) {
        auto run = run_process(VORMAND_BINARY_DIR "/lumeno/lumeno", {option});
        ASSERT_TRUE(run.has_value()) << run.error();
        EXPECT_EQ(*run, 0) << option;
    }
    EXPECT_FALSE(std::filesystem::exists(test_support::in_root("/etc/kvm/lumeno.toml")));
}

}  // namespace
