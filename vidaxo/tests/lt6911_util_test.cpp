/*
 * Checks how the bridge utility reads and writes the driver's small text files, using a directory
 * under the test root in place of the real one. Each case writes a file, calls the utility, then
 * looks at the result, the output arguments and the captured log. The failing writes are brought
 * about by what stands at the path, not by permissions.
 */
#include "vidaxo/lt6911_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "line_sink.h"
#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;

// Members are built in the order declared, so dir is ready when bridge takes its path. The
// directory itself is made in the constructor body, before any case writes to it.
class Lt6911UtilTest : public testing::Test {
  protected:
    Lt6911UtilTest() {
        fs::create_directories(dir);
        bridge.init("debug", "console", "");
        LineSink::attach(sink, *bridge.get_logger());
    }

    void write(const std::string& name, const std::string& text) {
        test_support::write_file(dir / name, text);
    }

    fs::path dir = test_support::in_root("/proc/lt6911_info");
    vidaxo::Lt6911Util bridge{dir.string()};
    std::shared_ptr<LineSink> sink = std::make_shared<LineSink>();
};

TEST_F(Lt6911UtilTest, AnEmptyDirectoryStandsForTheDriversOwn) {
    EXPECT_EQ(vidaxo::Lt6911Util("").dir(), "/proc/lt6911_info");
    EXPECT_EQ(bridge.dir(), dir.string());
}

TEST_F(Lt6911UtilTest, NumbersReadAsTheyStandAndAnythingElseAsZero) {
    struct Case {
        const char* content;  // nullptr: no file
        bool ok;
        int32_t value;
    } cases[] = {{"1920\n", true, 1920}, {" 60", true, 60}, {"-3\n", true, -3},
                 {"abc", false, 0},      {"", false, 0},    {nullptr, false, 0}};
    for (const auto& c : cases) {
        // Removes the file of the round before, so the nullptr case really finds none.
        fs::remove(dir / "width");
        if (c.content != nullptr) write("width", c.content);
        // A starting value that no case expects, which shows that a failed read sets the output to
        // 0 and does not leave it alone.
        int32_t value = 77;
        EXPECT_EQ(bridge.read_int("width", value), c.ok) << (c.content ? c.content : "missing");
        EXPECT_EQ(value, c.value);
    }
    // Unreadable numbers are reported by the return value only; nothing may be logged.
    EXPECT_EQ(sink->text(), "");
}

TEST_F(Lt6911UtilTest, AResolutionNeedsThreeNumbersAboveZeroAndIsReadWhole) {
    write("width", "1280\n");
    write("height", "720\n");
    write("fps", "0\n");
    int32_t width = 0;
    int32_t height = 0;
    // Starts above zero, so the 0 expected below must have come from the file.
    int32_t fps = 9;
    // One number of zero fails the whole read, yet all three outputs are still filled in: 1280,
    // 720 and 0.
    EXPECT_FALSE(bridge.read_resolution(width, height, fps));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(fps, 0);
    write("fps", "60\n");
    EXPECT_TRUE(bridge.read_resolution(width, height, fps));
    EXPECT_EQ(fps, 60);
}

TEST_F(Lt6911UtilTest, TheStatusIsItsFirstLine) {
    std::string status = "before";
    // Unlike read_int(), a missing status file leaves the caller's value as it was.
    EXPECT_FALSE(bridge.read_status(status));
    EXPECT_EQ(status, "before");
    write("status", "new res\nmore\n");
    EXPECT_TRUE(bridge.read_status(status));
    EXPECT_EQ(status, "new res");
    write("status", "");
    // An empty file has no first line to give, so it counts as a failure too.
    EXPECT_FALSE(bridge.read_status(status));
}

TEST_F(Lt6911UtilTest, WritesLeaveTheTextAndALineEnd) {
    write("status", "new res\n");
    EXPECT_TRUE(bridge.write_status("ok"));
    // The shorter text must replace the old one entirely; nothing of "new res" may remain after
    // "ok".
    EXPECT_EQ(test_support::read_file(dir / "status"), "ok\n");
    EXPECT_TRUE(bridge.set_power(false));
    EXPECT_EQ(test_support::read_file(dir / "power"), "0\n");
    EXPECT_TRUE(sink->has("info", "Lt6911 power disabled"));
    EXPECT_TRUE(bridge.set_power(true));
    EXPECT_EQ(test_support::read_file(dir / "power"), "1\n");
    EXPECT_TRUE(sink->has("info", "Lt6911 power enabled"));
}

TEST_F(Lt6911UtilTest, WritesThatFailAreLogged) {
    // Neither fails through access rights when the tests run as root: a directory does not open, a full
    // device takes no data.
    fs::create_directories(dir / "status");
    EXPECT_FALSE(bridge.write_status("ok"));
    EXPECT_TRUE(sink->has("error", "Failed to open file for writing: " + (dir / "status").string()));
    // The directory has to go before a link can take its name. The link opens normally, so the
    // failure moves from opening to writing and a different message is expected.
    fs::remove(dir / "status");
    fs::create_symlink("/dev/full", dir / "status");
    EXPECT_FALSE(bridge.write_status("ok"));
    EXPECT_TRUE(sink->has("error", "Failed to write status to file: " + (dir / "status").string()));
    fs::create_symlink("/dev/full", dir / "power");
    EXPECT_FALSE(bridge.set_power(false));
    EXPECT_TRUE(sink->has("error", "Failed to write Lt6911 power value: false"));
    fs::remove(dir / "power");
    fs::create_directories(dir / "power");
    EXPECT_FALSE(bridge.set_power(true));
    EXPECT_TRUE(sink->has("error", "Failed to open Lt6911 power control file: " + (dir / "power").string()));
    // This is the common start of the "enabled" and "disabled" lines, so one check shows that
    // neither failed call logged success.
    EXPECT_FALSE(sink->has("info", "Lt6911 power"));
}

}  // namespace
