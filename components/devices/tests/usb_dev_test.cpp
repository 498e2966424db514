/*
 * Exercises the USB gadget switches through the files they work on: markers under /boot that hold
 * the panel and NCM state, and a fake usbdev.sh that appends its arguments to gadget.log. A test
 * sets the markers, runs a switch, then looks at the answer, the markers left behind and the
 * number of restarts logged. The last test needs a different appliance root and therefore runs in
 * a process of its own.
 */
#include "devices/usb_dev.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "test_support/new_process.h"
#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using test_support::in_root;

class UsbDevTest : public testing::Test {
  protected:
    void SetUp() override {
        auto script = in_root("/pelmora/scripts/usbdev.sh");
        // Each run appends one line with its arguments, so the log shows both how often the script
        // ran and what it was asked.
        test_support::write_file(script, "#!/bin/sh\necho \"$@\" >>\"$VORMAND_ROOT/gadget.log\"\n");
        // owner_all includes the execute permission, without which the file could not be run by
        // its path.
        fs::permissions(script, fs::perms::owner_all);
        fs::create_directories(in_root("/boot"));
    }

    // The tests after this one in the process meet no script, marker or log of its making.
    void TearDown() override {
        fs::remove_all(in_root("/pelmora"));
        fs::remove_all(in_root("/boot"));
        fs::remove(in_root("/dev/shm/tmp/hid_only"));
        fs::remove(test_support::root() / "gadget.log");
    }

    // Works from either state: removing a marker that is not there is no error for fs::remove.
    static void set_marker(const fs::path& marker, bool present) {
        if (present) {
            test_support::write_file(marker, "");
        } else {
            fs::remove(marker);
        }
    }

    static int restarts() {
        auto log = test_support::read_file(test_support::root() / "gadget.log");
        // The second argument is a set of characters, not a word: the log may hold only the
        // letters of "restart" and line ends, otherwise it is printed with the failure.
        EXPECT_TRUE(log.empty() || log.find_first_not_of("restart\n") == std::string::npos) << log;
        // One line per run makes the number of line ends the number of restarts; an empty log
        // gives 0.
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    const fs::path panel_marker = in_root("/boot/usb.udisp");
    const fs::path ncm_marker = in_root("/boot/usb.ncm");
};

TEST_F(UsbDevTest, EveryFunctionOnTheMarkerFiles) {
    auto& usb = USB::devices();
    // HID always reads as on and udisk as off, and switching them answers true but changes
    // nothing. The panel restarts the gadget only when its marker changes, so enabling it twice
    // costs one restart, while NCM restarts it on every switch. refresh() restarts nothing and is
    // true when either marker is present.
    struct Case {
        const char* what;
        bool panel_before, ncm_before;
        // The call is wrapped so that it runs inside the loop, after the row's markers are in
        // place, and not while the table is being built.
        std::function<bool()> run;
        bool answer;
        int restarts;
        bool panel_after, ncm_after;
    } cases[] = {
        {"hid is_enabled", false, false, [&] { return usb.hid.is_enabled(); }, true, 0, false, false},
        {"hid enable", false, false, [&] { return usb.hid.enable(); }, true, 0, false, false},
        {"hid disable", false, false, [&] { return usb.hid.disable(); }, true, 0, false, false},
        {"udisk is_enabled", false, false, [&] { return usb.udisk.is_enabled(); }, false, 0, false, false},
        {"udisk enable", false, false, [&] { return usb.udisk.enable(); }, true, 0, false, false},
        {"udisk disable", false, false, [&] { return usb.udisk.disable(); }, true, 0, false, false},
        {"panel is_enabled off", false, true, [&] { return usb.panel.is_enabled(); }, false, 0, false, true},
        {"panel is_enabled on", true, false, [&] { return usb.panel.is_enabled(); }, true, 0, true, false},
        {"panel enable", false, false, [&] { return usb.panel.enable(); }, true, 1, true, false},
        {"panel enable when on", true, false, [&] { return usb.panel.enable(); }, true, 0, true, false},
        {"panel disable", true, false, [&] { return usb.panel.disable(); }, true, 1, false, false},
        {"panel disable when off", false, false, [&] { return usb.panel.disable(); }, true, 0, false, false},
        {"ncm is_enabled off", true, false, [&] { return usb.ncm.is_enabled(); }, false, 0, true, false},
        {"ncm is_enabled on", false, true, [&] { return usb.ncm.is_enabled(); }, true, 0, false, true},
        {"ncm enable", false, false, [&] { return usb.ncm.enable(); }, true, 1, false, true},
        {"ncm enable when on", false, true, [&] { return usb.ncm.enable(); }, true, 1, false, true},
        {"ncm disable", false, true, [&] { return usb.ncm.disable(); }, true, 1, false, false},
        {"ncm disable when off", false, false, [&] { return usb.ncm.disable(); }, true, 1, false, false},
        {"refresh, HID only", false, false, [&] { return usb.refresh(); }, false, 0, false, false},
        {"refresh, NCM on", false, true, [&] { return usb.refresh(); }, true, 0, false, true},
        {"refresh, panel on", true, false, [&] { return usb.refresh(); }, true, 0, true, false},
    };
    for (const auto& c : cases) {
        set_marker(panel_marker, c.panel_before);
        set_marker(ncm_marker, c.ncm_before);
        // Starting each row without a log keeps the restarts of earlier rows out of its count.
        fs::remove(test_support::root() / "gadget.log");
        EXPECT_EQ(c.run(), c.answer) << c.what;
        EXPECT_EQ(restarts(), c.restarts) << c.what;
        EXPECT_EQ(fs::exists(panel_marker), c.panel_after) << c.what;
        EXPECT_EQ(fs::exists(ncm_marker), c.ncm_after) << c.what;
    }
}

TEST_F(UsbDevTest, PanelEnableLeavesAPresentMarkerAsItIs) {
    // The text tells an untouched marker from one written again, which a check for existence could
    // not.
    test_support::write_file(panel_marker, "kept");
    EXPECT_TRUE(USB::devices().panel.enable());
    EXPECT_EQ(test_support::read_file(panel_marker), "kept");
    EXPECT_EQ(restarts(), 0);
}

TEST_F(UsbDevTest, PanelMarkerThatCannotBeCreatedRestartsNothing) {
    // Without its directory the marker cannot be made. enable() still answers true, so only
    // is_enabled() and the missing restart show that nothing changed.
    fs::remove_all(in_root("/boot"));
    EXPECT_TRUE(USB::devices().panel.enable());
    EXPECT_EQ(restarts(), 0);
    EXPECT_FALSE(USB::devices().panel.is_enabled());
}

TEST_F(UsbDevTest, ASwitchWaitsForTheGadgetScriptNotForWhatItLeavesRunning) {
    auto script = in_root("/pelmora/scripts/usbdev.sh");
    // The background sleep inherits the script's output and outlives it. A caller that waited for
    // that output to close would be held for 30 seconds, well over the 10 allowed below, while the
    // log line is written before the script exits.
    test_support::write_file(script, "#!/bin/sh\nsleep 30 &\necho \"$@\" >>\"$VORMAND_ROOT/gadget.log\"\n");
    auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(USB::devices().panel.enable());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(restarts(), 1);
}

TEST_F(UsbDevTest, HidOnlyFollowsItsMarker) {
    // The first check relies on no marker being left from another test, which is why TearDown
    // removes this file as well.
    EXPECT_FALSE(USB::is_hid_only());
    test_support::write_file(in_root("/dev/shm/tmp/hid_only"), "");
    EXPECT_TRUE(USB::is_hid_only());
}

// Every path below an appliance root holding blanks and shell characters reaches the tools unchanged.
TEST(UsbDevOddRoot, PathsReachTheToolsAsTheyAre) {
    // The appliance root is read once per process.
    test_support::in_new_process([] {
        // In an unquoted shell command the blanks would split this path, the semicolon would end
        // the command and $(true) would vanish, so the marker and script paths would no longer
        // match.
        fs::path root = test_support::root() / "odd root; touch 'x' $(true)";
        // Must come before the first use of USB in this process, since the root is read only once.
        // The script inherits the variable too and logs below the same root.
        setenv("VORMAND_ROOT", root.c_str(), 1);
        auto script = root / "pelmora/scripts/usbdev.sh";
        test_support::write_file(script, "#!/bin/sh\necho \"$@\" >>\"$VORMAND_ROOT/gadget.log\"\n");
        fs::permissions(script, fs::perms::owner_all);
        fs::create_directories(root / "boot");

        auto& usb = USB::devices();
        EXPECT_TRUE(usb.ncm.enable());
        EXPECT_TRUE(fs::exists(root / "boot/usb.ncm"));
        EXPECT_TRUE(usb.ncm.disable());
        EXPECT_FALSE(fs::exists(root / "boot/usb.ncm"));
        EXPECT_TRUE(usb.panel.enable());
        // One restart each for NCM on, NCM off and panel on.
        EXPECT_EQ(test_support::read_file(root / "gadget.log"), "restart\nrestart\nrestart\n");
    });
}

}  // namespace
