/*
 * Tests the two steps that locate input devices. scan_input_devices maps event numbers to device
 * names read from the class directory, and find_input_devices turns such a map into the paths for
 * rotary, rokey and tp. The scan tests build a device tree under the sandbox root, while the
 * lookup test passes maps directly and needs no files.
 */
#include "lumeno/input_devices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;

class InputDevicesTest : public testing::Test {
  protected:
    // An entry as the kernel shows it: a link in the class directory to the device's own directory.
    void add(const std::string& entry, const char* name) {
        auto dir = test_support::in_root("/sys/devices/platform") / entry;
        fs::create_directories(dir / "device");
        // A null name leaves the name file out, whereas an empty one creates an empty file.
        if (name) test_support::write_file(dir / "device" / "name", name);
        fs::create_directories(class_dir);
        fs::create_directory_symlink(dir, class_dir / entry);
    }
    // Only add creates this directory, so a test that adds nothing scans a missing one.
    fs::path class_dir = test_support::in_root("/sys/class/input");
};

// Four of the eleven entries qualify. Each needs "event" followed by a usable number and a
// non-empty first line, which is kept without its newline.
TEST_F(InputDevicesTest, ListsEveryEventEntryWithANameLine) {
    add("event7", "gpio_keys\n");
    add("event3", "gpio_keys\n");
    add("event1", "rotary@0\nsecond line\n");
    add("event5", nullptr);       // no name file
    add("event6", "");            // no first line
    add("event12x", "hyn_ts\n");  // not an event entry
    add("mouse0", "hyn_ts\n");
    add("event99999999999", "hyn_ts\n");  // no such event number
    add("event-1", "hyn_ts\n");
    add("event", "hyn_ts\n");
    add("event0", "hyn_ts");  // a last line without its end
    EXPECT_EQ(scan_input_devices(), (std::map<int, std::string>{
                                        {0, "hyn_ts"}, {1, "rotary@0"}, {3, "gpio_keys"}, {7, "gpio_keys"}}));
}

TEST_F(InputDevicesTest, AMissingClassDirectoryListsNothing) {
    EXPECT_TRUE(scan_input_devices().empty());
}

// With gpio_keys at 3 and 7 the result is event3. A name not found leaves the field holding the
// bare device name, such as hyn_ts, not an empty string.
TEST(FindInputDevicesTest, TheLowestNumberOfEachNameWinsAndAnAbsentNameStays) {
    struct Case {
        std::map<int, std::string> devices;
        InputDevices expected;
    } cases[] = {
        {{{3, "gpio_keys"}, {7, "gpio_keys"}, {1, "rotary@0"}},
         {"/dev/input/event1", "/dev/input/event3", "hyn_ts"}},
        {{{0, "hyn_ts"}, {2, "hyn_ts"}, {4, "other"}}, {"rotary@0", "gpio_keys", "/dev/input/event0"}},
        {{}, {"rotary@0", "gpio_keys", "hyn_ts"}},
    };
    for (const auto& c : cases) {
        auto found = find_input_devices(c.devices);
        EXPECT_EQ(found.rotary, c.expected.rotary);
        EXPECT_EQ(found.rokey, c.expected.rokey);
        EXPECT_EQ(found.tp, c.expected.tp);
    }
}

}  // namespace
