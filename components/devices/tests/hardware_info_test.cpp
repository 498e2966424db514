/*
 * Checks how the version line from /proc becomes an edition id and name, and that the singleton
 * keeps its first reading.
 */
#include "devices/hardware_info.h"

#include <gtest/gtest.h>

#include "test_support/sandbox.h"

namespace {

TEST(HardwareInfo, EditionFromTheVersionLine) {
    // The edition word may stand anywhere in the line and its case matters: "LT6911 Harl-B 1.2"
    // gives 2, "harl" gives 0. A known edition's name is the whole line.
    struct Case {
        const char* line;
        uint32_t id;
        const char* name;
        bool harl;
    } cases[] = {
        {"Mesel-B rev3", 102, "Mesel-B rev3", false},
        {"Harl-A", 2, "Harl-A", true},
        {"LT6911 Harl-B 1.2", 2, "LT6911 Harl-B 1.2", true},
        {"Mesel", 102, "Mesel", false},
        {"harl", 0, "unknown", false},
        {"", 0, "unknown", false},
    };
    for (const auto& c : cases) {
        auto info = HardwareInfo::from_line(c.line);
        EXPECT_EQ(info.id(), c.id) << c.line;
        EXPECT_EQ(info.name(), c.name) << c.line;
        EXPECT_EQ(info.is_harl(), c.harl) << c.line;
    }
}

TEST(HardwareInfo, OnlyTheFirstLineOfTheFileCounts) {
    auto file = test_support::in_root("/proc/lt6911_info/version");
    test_support::write_file(file, "\nHarl\n");
    // The empty first line decides, although the second names an edition.
    EXPECT_EQ(HardwareInfo::from_file(file).id(), 0u);
    test_support::write_file(file, "Mesel-A v2\nHarl\n");
    EXPECT_EQ(HardwareInfo::from_file(file).name(), "Mesel-A v2");
    EXPECT_EQ(HardwareInfo::from_file((test_support::root() / "missing").string()).name(), "unknown");
}

TEST(HardwareInfo, InstanceReadsTheBridgeFileOnce) {
    test_support::write_file(test_support::in_root("/proc/lt6911_info/version"), "Harl-B\n");
    // Has to be the first use of instance() in the process, since a value read earlier would be
    // kept.
    EXPECT_TRUE(HardwareInfo::instance().is_harl());
    test_support::write_file(test_support::in_root("/proc/lt6911_info/version"), "Mesel\n");
    EXPECT_EQ(HardwareInfo::instance().name(), "Harl-B");
}

}  // namespace
