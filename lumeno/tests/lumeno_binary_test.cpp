#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
