/*
 * Runs the built program against a sandboxed root and checks what a --dump-raw run leaves behind:
 * its exit status, its output, the file under /root and the journal of simulated AX calls. Two
 * further tests run it as a daemon, to see how it ends when the pipeline cannot be built and in
 * which order a stop takes the pipeline down. Environment variables have to be set before the
 * VidaxoProcess is constructed, because the child receives its environment when it starts. The
 * dump and the final output are examined after wait_exit, when the child can no longer add to
 * them.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "appliance.h"
#include "ax_sim/test_pattern.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"
#include "vidaxo_process.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for the programs this test starts, and takes them back.
class ScopedEnv {
  public:
    // Only the pointer is kept, so name must outlive this object; the string literals passed here
    // do.
    void set(const char* name, const std::string& value) {
        names_.push_back(name);
        setenv(name, value.c_str(), 1);
    }
    // The variables are removed, not put back to an earlier value.
    ~ScopedEnv() {
        for (const char* name : names_) unsetenv(name);
    }

  private:
    std::vector<const char*> names_;
};

// Year first and fixed-width digits make the text sort in time order, so two stamps can be
// compared as strings.
std::string utc_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d_%H%M%S", &utc);
    return text;
}

// A missing directory, or a plain file in its place, gives an empty list instead of an exception.
// The order of entries is unspecified, so callers check the size before they use the first one.
std::vector<fs::path> dumps() {
    std::vector<fs::path> found;
    const fs::path dir = test_support::in_root("/root");
    std::error_code error;
    if (!fs::is_directory(dir, error)) return found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path());
    return found;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string journal_file() {
    return (test_support::root() / "ax.journal").string();
}

TEST(RawDump, OneFrameGoesToAFileNamedAfterTheLocalTimeAndTheStartFormat) {
    appliance::prepare();
    fs::create_directories(test_support::in_root("/root"));
    ScopedEnv env;
    env.set("TZ", "UTC");
    // The stamps taken before and after the run enclose the time in the file name. This works
    // because TZ=UTC makes the child's local time equal to UTC.
    const std::string before = utc_stamp();
    VidaxoProcess vidaxo({"--dump-raw"});
    ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0) << vidaxo.out();
    const std::string after = utc_stamp();

    auto files = dumps();
    ASSERT_EQ(files.size(), 1u);
    std::smatch name;
    const std::string file = files[0].filename().string();
    ASSERT_TRUE(std::regex_match(file, name, std::regex("vin_(\\d{8}_\\d{6})_1920x1080\\.yuyv422"))) << file;
    EXPECT_GE(name[1].str(), before);
    EXPECT_LE(name[1].str(), after);

    const std::string bytes = test_support::read_file(files[0]);
    // Two bytes per pixel: 1920 * 1080 * 2 = 4147200.
    ASSERT_EQ(bytes.size(), 4147200u);
    std::string expected(bytes.size(), '\0');
    // The last argument is the dump's own first byte, so the expected picture follows whichever
    // frame was caught rather than a fixed one.
    ax_sim::render_yuyv(reinterpret_cast<uint8_t*>(expected.data()), 1920, 1080, 1920,
                        static_cast<uint8_t>(bytes[0]));
    // Compared as a bool so that a mismatch does not print two strings of four megabytes.
    EXPECT_TRUE(bytes == expected);
    EXPECT_TRUE(has(vidaxo.out(), "] Dumping YUYV422 frame to " + files[0].string() + "...")) << vidaxo.out();
    EXPECT_TRUE(has(vidaxo.out(), "] YUYV422 frame dumped successfully"));
}

TEST(RawDump, ABridgeThatReportedNothingNamesTheDefaultFormat) {
    appliance::prepare("", "", "");
    fs::create_directories(test_support::in_root("/root"));
    VidaxoProcess vidaxo({"--dump-raw"});
    ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0) << vidaxo.out();
    auto files = dumps();
    ASSERT_EQ(files.size(), 1u);
    // The time part is left unchecked here; the test above covers it.
    EXPECT_TRUE(files[0].filename().string().ends_with("_1920x1080.yuyv422"));
}

TEST(RawDump, AFailedDumpIsReportedAndStillEndsWithZero) {
    enum class Setup { no_signal, root_is_a_file, full_disk };
    struct Case {
        const char* what;
        Setup setup;
        const char* logged;
        // True where a frame was obtained: it must then be given back even though writing it
        // failed. Without a frame there is nothing to release.
        bool released;
    } cases[] = {
        {"no frame", Setup::no_signal, "] AX_VIN_GetYuvFrame failed, ret=0x8011000B", false},
        {"file does not open", Setup::root_is_a_file, "] Failed to open file for writing: ", true},
        {"disk full", Setup::full_disk, "] Failed to write full YUYV422 frame to file", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        appliance::prepare();
        const fs::path root_dir = test_support::in_root("/root");
        fs::remove_all(root_dir);
        // The cases share one sandbox root, so an old journal could satisfy the checks below with
        // lines from an earlier case.
        fs::remove(journal_file());
        // Lives for one case only, so AX_SIM_NO_SIGNAL from the first case does not reach the next
        // ones.
        ScopedEnv env;
        env.set("AX_SIM_JOURNAL", journal_file());
        bool mounted = false;
        switch (c.setup) {
            case Setup::no_signal:
                env.set("AX_SIM_NO_SIGNAL", "1");
                fs::create_directories(root_dir);
                break;
            case Setup::root_is_a_file:
                // A regular file stands where the directory belongs, so no file can be opened
                // beneath it.
                test_support::write_file(root_dir, "");
                break;
            case Setup::full_disk:
                fs::create_directories(root_dir);
                // 64 KiB is far less than the 4147200 bytes of a frame, so the write runs out of
                // space. Mounting needs privileges; without them the test ends as skipped, after
                // the other two cases have run.
                if (mount("dump-full", root_dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
                    GTEST_SKIP() << "cannot mount a small file system here";
                }
                mounted = true;
                break;
        }
        VidaxoProcess vidaxo({"--dump-raw"});
        // EXPECT and not ASSERT: an ASSERT would return from the test before the file system is
        // unmounted.
        EXPECT_EQ(vidaxo.wait_exit(test_support::patience), 0);
        if (mounted) umount(root_dir.c_str());
        EXPECT_TRUE(has(vidaxo.out(), c.logged)) << vidaxo.out();
        EXPECT_TRUE(has(vidaxo.out(), "] Failed to dump YUYV422 frame"));
        const std::string journal = test_support::read_file(journal_file());
        EXPECT_EQ(has(journal, "AX_VIN_ReleaseYuvFrame"), c.released) << journal;
        // VIN is released after the dump.
        EXPECT_TRUE(has(journal, "AX_VIN_DestroyDev"));
    }
}

TEST(RawDump, AVinThatCannotBeBroughtUpEndsWithMinusOne) {
    appliance::prepare();
    fs::remove(test_support::in_root("/opt/lib/libsns_dummy.so"));
    VidaxoProcess vidaxo({"--dump-raw"});
    // An exit status keeps only the low eight bits, so -1 arrives as 255.
    EXPECT_EQ(vidaxo.wait_exit(test_support::patience), 255);
    EXPECT_TRUE(has(vidaxo.out(), "] Axera vin init failed")) << vidaxo.out();
    EXPECT_TRUE(dumps().empty());
}

TEST(VidaxoPipeline, APipelineThatCannotBeBuiltEndsTheDaemonWithZero) {
    appliance::prepare();
    ScopedEnv env;
    // The code injected here is the one the log line below must show.
    env.set("AX_SIM_FAULTS", "AX_VIN_CreateDev=0x80110042");
    VidaxoProcess vidaxo({"--debug"});
    EXPECT_EQ(vidaxo.wait_exit(test_support::patience), 0);
    const std::string out = vidaxo.out();
    EXPECT_TRUE(has(out, "] AX_VIN_CreateDev failed, ret=0x80110042")) << out;
    EXPECT_TRUE(has(out, "] Axera vin init failed"));
    EXPECT_FALSE(has(out, "Axera vin thread exiting..."));
}

TEST(VidaxoPipeline, AStopReleasesThePipelineThenThePoolsAndTheSystem) {
    appliance::prepare();
    ScopedEnv env;
    env.set("AX_SIM_JOURNAL", journal_file());
    VidaxoProcess vidaxo({});
    // Waits until the pipeline is linked, since the expected sequence starts with the matching
    // AX_SYS_UnLink.
    ASSERT_TRUE(
        test_support::eventually([] { return has(test_support::read_file(journal_file()), "AX_SYS_Link"); }));
    vidaxo.send(SIGTERM);
    ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0);
    std::vector<std::string> names;
    std::istringstream lines(test_support::read_file(journal_file()));
    // Keeps the call's name, the text before the first space; a line without a space is kept
    // whole.
    for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find(' ')));
    const std::vector<std::string> last = {
        "AX_SYS_UnLink",      "AX_IVPS_StopGrp",         "AX_IVPS_DisableChn", "AX_IVPS_DisableChn",
        "AX_IVPS_DestoryGrp", "AX_IVPS_Deinit",          "AX_ISP_StreamOff",   "AX_VIN_DisableDev",
        "AX_ISP_Stop",        "AX_VIN_StopPipe",         "AX_VIN_DisableChn",  "AX_ISP_Close",
        "AX_ISP_Destroy",     "AX_ISP_UnRegisterSensor", "AX_VIN_DestroyPipe", "AX_VIN_DestroyDev",
        "AX_MIPI_RX_Stop",    "AX_MIPI_RX_DeInit",       "AX_VIN_Deinit",      "AX_POOL_Exit",
        "AX_SYS_Deinit"};
    // Guards the iterator arithmetic below, which would step before the beginning if fewer than
    // these 21 names were recorded.
    ASSERT_GE(names.size(), last.size());
    // Only the tail is compared, so the start-up calls before it are left open.
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(last.size()), names.end()),
              last);
}

}  // namespace
