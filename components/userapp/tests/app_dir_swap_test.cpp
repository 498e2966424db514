/*
 * Tests replace_app_dir on folders below a test root: a staged copy takes the place of the
 * installed app, neighbouring apps stay untouched, and a failed copy leaves the installed app as
 * it was. The function's result converts to true on failure, so success is checked with
 * ASSERT_FALSE.
 */
#include "userapp/app_dir_swap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplaceAppDir, PutsTheNewCopyInPlaceOfTheOld) {
    auto staged = test_support::in_root("/dev/shm/userapp/clock");
    auto installed = test_support::in_root("/userapp/clock");
    test_support::write_file(staged / "main.py", "new");
    test_support::write_file(staged / "lib/util.py", "util");
    test_support::write_file(installed / "main.py", "old");
    // Present only in the old copy, so it would survive if the new files were merely copied over
    // the old ones.
    test_support::write_file(installed / "stale.py", "stale");
    ASSERT_FALSE(replace_app_dir(staged, installed));
    EXPECT_EQ(test_support::read_file(installed / "main.py"), "new");
    EXPECT_EQ(test_support::read_file(installed / "lib/util.py"), "util");
    EXPECT_FALSE(fs::exists(installed / "stale.py"));
    EXPECT_FALSE(fs::exists(installed.string() + ".old"));
    EXPECT_FALSE(fs::exists(installed.string() + ".new"));
}

// Here clock.new and clock.old are apps in their own right, so the swap may neither use those
// names for its own folders nor clear them away.
TEST(ReplaceAppDir, LeavesAppsNamedLikeTemporariesAndNothingOfItsOwn) {
    auto staged = test_support::in_root("/dev/shm/userapp.ab12cd/clock");
    auto installed = test_support::in_root("/userapp/clock");
    test_support::write_file(staged / "main.py", "new");
    test_support::write_file(installed / "main.py", "old");
    for (const char* other : {"clock.new", "clock.old"})
        test_support::write_file(installed.parent_path() / other / "main.py", other);
    ASSERT_FALSE(replace_app_dir(staged, installed));
    EXPECT_EQ(test_support::read_file(installed / "main.py"), "new");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(installed.parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Comparing the whole listing also catches a leftover under a name this test does not know.
    EXPECT_EQ(names, (std::vector<std::string>{"clock", "clock.new", "clock.old"}));
    for (const char* other : {"clock.new", "clock.old"})
        EXPECT_EQ(test_support::read_file(installed.parent_path() / other / "main.py"), other);
}

TEST(ReplaceAppDir, AFailedCopyKeepsTheInstalledApp) {
    auto installed = test_support::in_root("/userapp/clock");
    test_support::write_file(installed / "main.py", "old");
    // The staged folder does not exist, so the swap has to fail before it gives up the old copy.
    EXPECT_TRUE(replace_app_dir(test_support::in_root("/dev/shm/userapp/missing"), installed));
    EXPECT_EQ(test_support::read_file(installed / "main.py"), "old");
    EXPECT_FALSE(fs::exists(installed.string() + ".new"));
}

}  // namespace
