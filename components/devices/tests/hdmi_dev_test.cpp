/*
 * Tests the HDMI input and loop-out switches against files that take the place of the /proc power
 * files. A switch call leaves its writes to a worker-pool job, so the tests on regular files call
 * finish_pool_jobs before they look at the outcome. Regular files show the final values, an
 * injected pause function shows the state between two writes, and FIFOs show the order of the
 * writes. The last test runs in a new process because the root path is read once.
 */
#include "devices/hdmi_dev.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "pool_jobs.h"
#include "test_support/new_process.h"
#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::in_root;
using Clock = std::chrono::steady_clock;

class PowerFiles {
  protected:
    const fs::path input_power = in_root("/proc/lt6911_info/power");
    const fs::path loopout_power = in_root("/proc/lt6911_info/loopout_power");
    const fs::path hdmi_power = in_root("/proc/lt6911_info/hdmi_power");

    void remove_power_files() const {
        for (const auto* file : {&input_power, &loopout_power, &hdmi_power}) fs::remove(*file);
    }
};

// The tests after each one in the process meet no power file of its making.
class HdmiDev : public testing::Test, protected PowerFiles {
  protected:
    void TearDown() override { remove_power_files(); }
};

TEST_F(HdmiDev, IsEnabledReadsTheTrimmedPowerFile) {
    // The comparison is exact after trimming: " on\n" is on, "ON" is not, and a missing file reads
    // as off.
    struct Case {
        std::optional<std::string> content;
        bool on;
    } cases[] = {{"on", true},     {" on\n", true}, {"ON", false},
                 {"off\n", false}, {"", false},     {std::nullopt, false}};
    auto& hdmi = HDMI::devices();
    for (const auto& c : cases) {
        for (auto* file : {&input_power, &loopout_power}) {
            // Without the removal the missing case would see the content of the case before.
            fs::remove(*file);
            if (c.content) test_support::write_file(*file, *c.content);
        }
        EXPECT_EQ(hdmi.in.is_enabled(), c.on) << c.content.value_or("(missing)");
        EXPECT_EQ(hdmi.loopout.is_enabled(), c.on) << c.content.value_or("(missing)");
    }
}

TEST_F(HdmiDev, InputSwitchWritesThePowerFileFromThePool) {
    auto& in = HDMI::devices().in;
    test_support::write_file(input_power, "off\n");
    EXPECT_TRUE(in.enable());
    finish_pool_jobs();
    EXPECT_EQ(test_support::read_file(input_power), "1\n");
    EXPECT_TRUE(in.disable());
    finish_pool_jobs();
    EXPECT_EQ(test_support::read_file(input_power), "0\n");

    // With no file there, enable still returns true, but the job does not create one.
    fs::remove(input_power);
    EXPECT_TRUE(in.enable());
    finish_pool_jobs();
    EXPECT_FALSE(fs::exists(input_power));
}

TEST_F(HdmiDev, LoopOutNeedsBothPowerFiles) {
    auto& loopout = HDMI::devices().loopout;
    // One file is present in each round; its kept content and the count of 1 show that neither was
    // written or created.
    for (const fs::path* present : {&hdmi_power, &loopout_power}) {
        fs::remove(hdmi_power);
        fs::remove(loopout_power);
        test_support::write_file(*present, "kept\n");
        EXPECT_TRUE(loopout.enable());
        EXPECT_TRUE(loopout.disable());
        finish_pool_jobs();
        EXPECT_EQ(test_support::read_file(*present), "kept\n") << present->filename();
        EXPECT_EQ(fs::exists(hdmi_power) + fs::exists(loopout_power), 1) << present->filename();
    }
}

// The pause comes between the loop-out change and the return of HDMI power, whatever the clock does.
TEST_F(HdmiDev, LoopOutPausesTenMillisecondsBeforePowerReturns) {
    struct Case {
        bool on;
        const char* loopout;
    } cases[] = {{true, "1\n"}, {false, "0\n"}};
    for (const auto& c : cases) {
        test_support::write_file(hdmi_power, "on\n");
        test_support::write_file(loopout_power, "x\n");
        std::vector<std::string> pauses;
        // Records both files at the moment of the pause instead of sleeping. For enable the entry
        // reads "10 ms, hdmi 0" and then "loopout 1".
        HDMI::LoopOut loopout([&](std::chrono::milliseconds pause) {
            pauses.push_back(std::to_string(pause.count()) + " ms, hdmi " +
                             test_support::read_file(hdmi_power) + "loopout " +
                             test_support::read_file(loopout_power));
        });
        EXPECT_TRUE(c.on ? loopout.enable() : loopout.disable());
        // The job's pause function writes to pauses, which lives only for this round, so the job
        // has to end here.
        finish_pool_jobs();
        EXPECT_EQ(pauses, std::vector<std::string>{"10 ms, hdmi 0\nloopout " + std::string(c.loopout)});
        EXPECT_EQ(test_support::read_file(hdmi_power), "1\n");
    }
}

// The power files as FIFOs, read by the test in the order expected: a job can write only the file the
// test has opened, so a write out of order stalls the job and the expected read times out.
class LoopOutSequence : public testing::Test, protected PowerFiles {
  protected:
    struct Write {
        const fs::path* file;
        std::string value;
        Clock::time_point before_open;
    };

    void SetUp() override {
        fs::create_directories(hdmi_power.parent_path());
        ASSERT_EQ(mkfifo(loopout_power.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(hdmi_power.c_str(), 0600), 0);
    }

    void TearDown() override {
        // Lets a job that went wrong finish.
        int loopout = open(loopout_power.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int hdmi = open(hdmi_power.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The two readers stay open until the job is done, because a blocking open for writing
        // waits for a reader and a write without one fails.
        finish_pool_jobs();
        close(loopout);
        close(hdmi);
        remove_power_files();
    }

    // One write to the file, up to the writer's close; nothing when none comes within the time-out.
    static std::optional<Write> take_write(const fs::path& file) {
        Write write{&file, {}, Clock::now()};
        // Non-blocking, so the open succeeds before any writer has come; from then on a job
        // waiting to open this file can go on.
        int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        auto deadline = write.before_open + 5s;
        bool ended = false;
        // Linux poll stays silent on a FIFO until a writer has opened it after this reader, so a
        // read of 0 bytes means that a writer has come and closed, not that none has come yet.
        while (!ended && Clock::now() < deadline) {
            pollfd readable{fd, POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A remainder below one millisecond is cut to 0, and a negative time-out would wait
            // without end; the minimum of 1 avoids both a busy loop and a hang.
            if (poll(&readable, 1, static_cast<int>(std::max(left.count(), 1L))) <= 0) continue;
            char chunk[64];
            ssize_t got = read(fd, chunk, sizeof chunk);
            if (got > 0) write.value.append(chunk, static_cast<size_t>(got));
            ended = got == 0;
        }
        close(fd);
        if (!ended) return std::nullopt;
        return write;
    }

    void expect_sequence(const std::vector<std::pair<const fs::path*, std::string>>& expected) {
        std::vector<Write> writes;
        for (const auto& [file, value] : expected) {
            auto write = take_write(*file);
            // A missing write ends the check here; TearDown then frees the stalled job.
            ASSERT_TRUE(write) << "no write of " << value << " to " << file->filename() << " after "
                               << writes.size() << " writes";
            EXPECT_EQ(write->value, value + "\n") << file->filename();
            writes.push_back(*write);
        }
    }
};

TEST_F(LoopOutSequence, EnableCyclesHdmiPowerAroundTheLoopOut) {
    EXPECT_TRUE(HDMI::devices().loopout.enable());
    expect_sequence({{&hdmi_power, "0"}, {&loopout_power, "1"}, {&hdmi_power, "1"}});
}

TEST_F(LoopOutSequence, DisableTurnsLoopOutOffBeforeTheCycle) {
    EXPECT_TRUE(HDMI::devices().loopout.disable());
    expect_sequence({{&loopout_power, "0"}, {&hdmi_power, "0"}, {&hdmi_power, "1"}});
}

// A power file below an appliance root holding blanks and shell characters is written and read as it is.
TEST(HdmiDevOddRoot, PowerFilesAreUsedAsTheyAre) {
    // The appliance root is read once per process.
    test_support::in_new_process([] {
        // Pasted into a shell command, this name would split at the blank and run an echo.
        fs::path root = test_support::root() / "odd root; echo 1 > x";
        // Has to precede the first use of a power path in this process, which fixes the root.
        setenv("VORMAND_ROOT", root.c_str(), 1);
        fs::path power = root / "proc/lt6911_info/power";
        test_support::write_file(power, "off\n");
        auto& in = HDMI::devices().in;
        EXPECT_FALSE(in.is_enabled());
        EXPECT_TRUE(in.enable());
        finish_pool_jobs();
        EXPECT_EQ(test_support::read_file(power), "1\n");
        test_support::write_file(power, "on\n");
        EXPECT_TRUE(in.is_enabled());
    });
}

}  // namespace
