/*
 * Checks that the reset script is run only when nobody but root could have put it there. The
 * fixture lays out a script in two nested folders with acceptable modes and replaces systemd-run
 * by a fake that logs its arguments and runs the program. One test takes the accepted path; the
 * other spoils one thing at a time and expects a refusal. Both need to run as root, as the files
 * must belong to it and chown requires it.
 */
#include "devices/factory_reset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using test_support::in_root;

class FactoryResetTest : public testing::Test {
  protected:
    void SetUp() override {
        // The scope runner runs the program, as systemd-run would.
        test_support::install_fake_script("systemd-run",
                                          "#!/bin/sh\n"
                                          "echo \"systemd-run $*\" >>\"$VORMAND_FAKES/calls.log\"\n"
                                          "shift\n"
                                          "exec \"$@\"\n");
        // Leaves a trace file, by which script_ran knows that the script itself was executed.
        test_support::write_file(script, "#!/bin/sh\necho done >\"$VORMAND_ROOT/reset.done\"\n");
        // Mode 0644 lacks the execute bit, so finding it set later shows that reset_to_default
        // added it.
        fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        // Sets 0755 explicitly, because the umask could otherwise decide whether the folders pass.
        for (const auto& dir : {top_folder, folder}) {
            fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        }
    }

    // The tests after this one in the process meet no folder, script result or fake of its making.
    void TearDown() override {
        fs::remove_all(top_folder);
        fs::remove(test_support::root() / "reset.done");
        test_support::reset_fakes();
    }

    bool script_ran() const { return fs::exists(test_support::root() / "reset.done"); }

    const fs::path top_folder = in_root("/dev/shm/corvane");
    const fs::path folder = in_root("/dev/shm/corvane/scripts");
    const fs::path script = in_root("/dev/shm/corvane/scripts/reset_to_default.sh");
};

TEST_F(FactoryResetTest, RunsARootOwnedScriptInAScopeAndWaitsForIt) {
    EXPECT_TRUE(reset_to_default());
    // Checked right after the return, with no waiting, so the call must have lasted until the
    // script was done.
    EXPECT_TRUE(script_ran());
    EXPECT_EQ(test_support::fake_calls("systemd-run"),
              std::vector<std::string>{"systemd-run --scope " + script.string()});
    EXPECT_NE(fs::status(script).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(FactoryResetTest, RefusesAScriptOthersCouldHavePlaced) {
    const fs::path real = test_support::root() / "real.sh";
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"symbolic link",
         [&] {
             // The target keeps its good owner and mode, so only the link can be the ground for
             // refusal.
             fs::rename(script, real);
             fs::create_symlink(real, script);
         }},
        {"group-writable", [&] { fs::permissions(script, fs::perms::group_write, fs::perm_options::add); }},
        {"world-writable", [&] { fs::permissions(script, fs::perms::others_write, fs::perm_options::add); }},
        {"owned by a user", [&] { ASSERT_EQ(chown(script.c_str(), 1000, 1000), 0); }},
        {"directory",
         [&] {
             fs::remove(script);
             fs::create_directory(script);
         }},
        {"missing", [&] { fs::remove(script); }},
        // Whoever owns a folder on the way can swap the script for another after it was checked.
        {"folder owned by a user", [&] { ASSERT_EQ(chown(folder.c_str(), 1000, 1000), 0); }},
        {"world-writable folder",
         [&] { fs::permissions(folder, fs::perms::others_write, fs::perm_options::add); }},
        {"group-writable top folder",
         [&] { fs::permissions(top_folder, fs::perms::group_write, fs::perm_options::add); }},
        {"top folder a symbolic link",
         [&] {
             const fs::path elsewhere = test_support::root() / "elsewhere";
             fs::rename(top_folder, elsewhere);
             fs::create_directory_symlink(elsewhere, top_folder);
         }},
    };
    for (const auto& c : cases) {
        // Rebuilds the tree, which the previous round altered and removed, so the cases do not add
        // up.
        SetUp();
        c.arrange();
        auto result = reset_to_default();
        EXPECT_FALSE(result) << c.what;
        EXPECT_FALSE(script_ran()) << c.what;
        EXPECT_TRUE(test_support::fake_calls("systemd-run").empty()) << c.what;
        // Exists only in the symbolic link case: a chmod that followed the link would have set the
        // execute bit on the target.
        if (fs::exists(real)) {
            EXPECT_EQ(fs::status(real).permissions() & fs::perms::owner_exec, fs::perms::none) << c.what;
        }
        // Removing a link leaves its target, so the moved folder and script are deleted by their
        // own names.
        fs::remove_all(top_folder);
        fs::remove_all(test_support::root() / "elsewhere");
        fs::remove(real);
    }
}

}  // namespace
