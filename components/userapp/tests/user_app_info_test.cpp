/*
 * Writes small app.toml files into the sandbox and checks the fields UserAppInfo holds afterwards.
 * The constructor is given the folder, while load is given the file itself and answers false on a
 * parse error.
 */
#include "userapp/user_app_info.h"

#include <gtest/gtest.h>

#include "test_support/hostile_toml.h"
#include "test_support/sandbox.h"

namespace {

// The integer version is not taken as a string and stays empty, whereas the integer 1 does count
// as true for the flag.
TEST(UserAppInfo, TakesThePresentKeysOfTheRightType) {
    auto dir = test_support::in_root("/userapp/clock");
    test_support::write_file(
        dir / "app.toml",
        "[application]\nname = \"Clock\"\nversion = 3\n[interaction]\nrequires_user_input = 1\n");
    UserAppInfo info(dir.string());
    EXPECT_EQ(info.application_name, "Clock");
    EXPECT_EQ(info.application_version, "");
    EXPECT_EQ(info.author_name, "");
    EXPECT_EQ(info.author_email, "");
    EXPECT_TRUE(info.interaction_requires_user_input);
    EXPECT_EQ(info.text(),
              "Application:\n  Name: Clock\n  Version: \nAuthor:\n  Name: \n  Email: \nInteraction:\n"
              "  Requires User Input: true");
}

// The table header lacks its closing bracket. Both fields are set beforehand, so the test shows
// that load clears old values and does not just leave them.
TEST(UserAppInfo, AParseErrorClearsEverything) {
    auto file = test_support::in_root("/userapp/bad/app.toml");
    test_support::write_file(file, "[application\nname = \"x\"\n");
    UserAppInfo info;
    info.application_name = "old";
    info.interaction_requires_user_input = true;
    EXPECT_FALSE(info.load(file.string()));
    EXPECT_EQ(info.application_name, "");
    EXPECT_FALSE(info.interaction_requires_user_input);
}

// The name stands ahead of the deep key, so its absence shows that nothing read before the error
// is kept.
TEST(UserAppInfo, AnAppTomlNestedTooDeepIsAParseError) {
    auto dir = test_support::in_root("/userapp/deep");
    test_support::write_file(dir / "app.toml",
                             "[application]\nname = \"Deep\"\n" + test_support::deep_dotted_key());
    UserAppInfo info;
    EXPECT_FALSE(info.load((dir / "app.toml").string()));
    EXPECT_EQ(UserAppInfo(dir.string()).application_name, "");
}

TEST(UserAppInfo, AFolderWithoutAppTomlHasTheDefaults) {
    UserAppInfo info(test_support::in_root("/userapp/none").string());
    EXPECT_EQ(info.application_name, "");
    EXPECT_FALSE(info.interaction_requires_user_input);
}

}  // namespace
