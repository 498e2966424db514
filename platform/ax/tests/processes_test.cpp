/*
 * Checks that the simulator works across processes, with frames, locks and faults shared between
 * the test and a separate frame client. The test brings up the pipeline, starts the client in one
 * of its modes, and reads the client's output lines both as results and as signals that it has
 * reached a certain point. It then kills the client or waits for it, and looks at the shared block
 * states. This covers consumers that die while holding a frame or the lock, and settings passed
 * through the environment.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ax_ivps_api.h"
#include "ax_sim/control.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "simulator_test.h"
#include "test_support/sandbox.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

using Processes = SimulatorTest;

// The frame client as a child process whose output the test reads line by line.
class Client {
  public:
    // Both vectors are taken by value because the spawn call wants pointers to writable strings.
    // The pointers are collected only after a vector has its final content, since growing it could
    // move the strings.
    explicit Client(std::vector<std::string> args, std::vector<std::string> env = {}) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        args.insert(args.begin(), AX_FRAME_CLIENT);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The inherited variables are added behind the given ones, so a lookup from the front
        // finds the test's value first.
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, AX_FRAME_CLIENT, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must close its copy of the write end; otherwise the pipe would never report
        // its end and line() would block after the client has gone.
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() {
        // The check matters because kill() with -1 addresses every process the caller may signal,
        // and pid_ is -1 once the child has been waited for.
        if (pid_ > 0) kill(pid_, SIGKILL);
        wait();
        if (out_ != nullptr) fclose(out_);
    }

    // Blocks until the client has written a line or closed its output. The end of the output gives
    // an empty string, the same as an empty line. A line longer than 255 characters would arrive
    // in pieces.
    std::string line() {
        char buffer[256];
        if (fgets(buffer, sizeof(buffer), out_) == nullptr) return {};
        std::string text(buffer);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // Returns the raw waitpid() status, where 0 means a normal exit with code 0. Resetting pid_
    // ensures that the child is reaped once and its number is not used again; a further call
    // returns -1.
    int wait() {
        int status = -1;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    void kill_now() {
        kill(pid_, SIGKILL);
        wait();
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

// The block list is shared, so blocks held by client processes are counted as well.
int count(ax_sim::BlockState state) {
    int n = 0;
    for (const auto& block : ax_sim::blocks()) n += block.state == state ? 1 : 0;
    return n;
}

TEST_F(Processes, ConsumerReceivesFramesAtTheFrameRate) {
    constexpr int kFps = 50;
    constexpr int kFrames = 25;
    ASSERT_EQ(ax_sim::bring_up_pipeline({1280, 720, kFps}), 0);
    Client client({"receive", std::to_string(kFrames)});
    std::vector<uint64_t> seqs;
    std::vector<long long> times;
    for (int i = 0; i < kFrames; ++i) {
        std::istringstream fields(client.line());
        std::string word;
        uint64_t seq = 0;
        size_t size = 0;
        unsigned width = 0;
        unsigned height = 0;
        long long ms = 0;
        fields >> word >> seq >> size >> width >> height >> ms;
        ASSERT_EQ(word, "frame");
        EXPECT_EQ(size, 110080u);
        EXPECT_EQ(width, 1280u);
        EXPECT_EQ(height, 720u);
        if (!seqs.empty()) {
            // Gaps are allowed, as a slow reader may skip frames, but no frame may arrive twice or
            // out of order.
            EXPECT_GT(seq, seqs.back());
        }
        seqs.push_back(seq);
        times.push_back(ms);
    }
    EXPECT_EQ(client.wait(), 0);
    double seconds = static_cast<double>(times.back() - times.front()) / 1000.0;
    ASSERT_GT(seconds, 0.0);
    // The rate comes from sequence numbers, so skipped frames do not lower it. At 50 fps, 25
    // frames without gaps span 24 steps in 0.48 s, giving 50; the limits of 30 and 70 leave room
    // for a loaded machine.
    double rate = static_cast<double>(seqs.back() - seqs.front()) / seconds;
    EXPECT_GT(rate, kFps * 0.6);
    EXPECT_LT(rate, kFps * 1.4);

    // The producer is stopped before counting, as a new frame would change the states. Disabling
    // the channel then returns any frame that is still ready.
    ax_sim::pause_producer(true);
    EXPECT_EQ(count(ax_sim::BlockState::held), 0);
    ASSERT_EQ(AX_IVPS_DisableChn(0, 0), 0);
    EXPECT_EQ(count(ax_sim::BlockState::free), static_cast<int>(ax_sim::blocks().size()));
}

TEST_F(Processes, BlockOfAKilledConsumerIsReleasedFromItsSavedRecord) {
    ax_sim::pause_producer(true);
    ASSERT_EQ(ax_sim::bring_up_pipeline({1920, 1080, 60}), 0);
    ASSERT_TRUE(ax_sim::produce_frame());
    Client holder({"hold", "/held_frame"});
    // Waiting for this line ensures that the client holds the frame before it is killed.
    EXPECT_EQ(holder.line(), "held 0");
    // The pid has to be saved first, because kill_now() resets it.
    pid_t pid = holder.pid();
    holder.kill_now();
    ASSERT_EQ(count(ax_sim::BlockState::held), 1);
    for (const auto& block : ax_sim::blocks()) {
        if (block.state == ax_sim::BlockState::held) {
            EXPECT_EQ(block.holder, pid);
        }
    }

    // A different process releases the block, using only the record that the first one saved under
    // this name.
    Client later({"release", "/held_frame"});
    EXPECT_EQ(later.line(), "released 0x0");
    EXPECT_EQ(later.wait(), 0);
    EXPECT_EQ(count(ax_sim::BlockState::held), 0);
    EXPECT_EQ(count(ax_sim::BlockState::free), static_cast<int>(ax_sim::blocks().size()));
}

TEST_F(Processes, ProcessThatDiesHoldingTheBusLockDoesNotStopTheOthers) {
    ASSERT_EQ(AX_SYS_Init(), 0);
    Client dying({"abandon-lock"});
    EXPECT_EQ(dying.wait(), 0);
    AX_VIDEO_FRAME_T frame{};
    // Any prompt answer shows that the lock was recovered; AX_ERR_UNEXIST is the normal one while
    // no group exists.
    EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 0), AX_DEF_ERR(AX_ID_IVPS, AX_ERR_UNEXIST));
    EXPECT_EQ(ax_sim::bring_up_pipeline({1280, 720, 60}), 0);
}

TEST_F(Processes, LibraryServesExitTimeDestructors) {
    Client client({"deinit-at-exit"});
    EXPECT_EQ(client.line(), "deinit at exit 0x0");
    EXPECT_EQ(client.wait(), 0);
}

TEST_F(Processes, BusOfAnotherLayoutIsReplaced) {
    int fd = shm_open("/ax_sim_bus", O_RDWR | O_CREAT, 0600);
    // The foreign bus has to be in place before the first AX_SYS_Init() of the test, which must
    // replace it and not fail.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1 << 20), 0);  // all zero: no magic
    close(fd);
    EXPECT_EQ(AX_SYS_Init(), 0);
    EXPECT_EQ(ax_sim::bring_up_pipeline({1280, 720, 60}), 0);
}

TEST_F(Processes, EnvironmentInjectsFaultsAndJournalsCalls) {
    auto journal = test_support::root() / "ax.journal";
    // An entry has the form name=code@n. The first makes only the first of the client's two init
    // calls fail; the two entries without a code must not disturb it.
    Client client({"init"}, {"AX_SIM_FAULTS=AX_SYS_Init=0x80020009@1,bad,AX_VIN_Init",
                             "AX_SIM_JOURNAL=" + journal.string()});
    EXPECT_EQ(client.line(), "init 0x80020009 0x0");
    EXPECT_EQ(client.wait(), 0);
    EXPECT_EQ(test_support::read_file(journal), "AX_SYS_Init = 0x80020009\nAX_SYS_Init = 0x0\n");
}

TEST_F(Processes, NoSignalFromTheEnvironmentLastsAsLongAsThatProcess) {
    ax_sim::pause_producer(true);
    ASSERT_EQ(ax_sim::bring_up_pipeline({1280, 720, 60}), 0);
    AX_VIDEO_FRAME_T frame{};
    {
        // The inner scope ends this client by SIGKILL in its destructor, so the signal has to
        // return without any cleanup by the client.
        Client cutter({"idle"}, {"AX_SIM_NO_SIGNAL=1"});
        ASSERT_EQ(cutter.line(), "idle");
        EXPECT_FALSE(ax_sim::produce_frame());
        EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 20), AX_DEF_ERR(AX_ID_IVPS, AX_ERR_TIMEOUT));
    }
    ASSERT_TRUE(ax_sim::produce_frame());
    Client reader({"receive", "1"});
    EXPECT_EQ(reader.line().rfind("frame ", 0), 0u);
    EXPECT_EQ(reader.wait(), 0);
}

TEST_F(Processes, PoolsStayWhileAConsumerHoldsABlock) {
    ax_sim::pause_producer(true);
    ASSERT_EQ(ax_sim::bring_up_pipeline({1920, 1080, 60}), 0);
    ASSERT_TRUE(ax_sim::produce_frame());
    Client holder({"hold", "/held_frame"});
    ASSERT_EQ(holder.line(), "held 0");
    ASSERT_EQ(ax_sim::tear_down_pipeline(false), 0);
    ASSERT_EQ(AX_VIN_Deinit(), 0);
    // Remembered so that the refused exit can be shown to have removed no block.
    size_t blocks = ax_sim::blocks().size();

    EXPECT_EQ(AX_POOL_Exit(), AX_DEF_ERR(AX_ID_POOL, AX_ERR_BUSY));
    EXPECT_EQ(ax_sim::blocks().size(), blocks);
    EXPECT_EQ(count(ax_sim::BlockState::held), 1);

    holder.kill_now();  // the block of a process that has ended goes with the pools
    EXPECT_EQ(AX_POOL_Exit(), 0);
    EXPECT_TRUE(ax_sim::blocks().empty());
}

// Whichever way a reader gave its frame back, touching it afterwards faults (the reader's sanitizer
// report of the fault is expected).
class FrameGivenBack : public SimulatorTest, public testing::WithParamInterface<const char*> {};

TEST_P(FrameGivenBack, CannotBeReadAnyMore) {
    ax_sim::pause_producer(true);
    ASSERT_EQ(ax_sim::bring_up_pipeline({1920, 1080, 60}), 0);
    ASSERT_TRUE(ax_sim::produce_frame());
    Client reader({"touch", GetParam()});
    EXPECT_EQ(reader.line().rfind("mapped ", 0), 0u);
    // The client prints nothing more because reading the frame ends it; the empty string is the
    // end of its output.
    EXPECT_EQ(reader.line(), "");
    int status = reader.wait();
    // Death by a signal and an exit with an error code both count, as a sanitizer may turn the
    // fault into an exit.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(count(ax_sim::BlockState::held), 0);
}

// The guard and the kept journal cost every frame and every call, so the appliance's run goes without
// them: a frame given back stays readable, and the journal keeps no call.
TEST_F(Processes, WithoutTheChecksAFrameGivenBackStaysReadableAndNoCallIsKept) {
    ax_sim::pause_producer(true);
    ASSERT_EQ(ax_sim::bring_up_pipeline({1920, 1080, 60}), 0);
    ASSERT_TRUE(ax_sim::produce_frame());
    Client reader({"touch", "after-unmap"}, {"AX_SIM_GUARD_FRAMES=0"});
    const std::string mapped = reader.line();
    ASSERT_EQ(mapped.rfind("mapped ", 0), 0u);
    // "mapped " is 7 characters long, so substr(7) is the value read while the frame was mapped,
    // and the read after the unmap must give the same one.
    EXPECT_EQ(reader.line(), "read " + mapped.substr(7));
    const int status = reader.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    Client kept({"journal"});
    EXPECT_EQ(kept.line(), "journal 1");
    Client not_kept({"journal"}, {"AX_SIM_KEEP_JOURNAL=0"});
    EXPECT_EQ(not_kept.line(), "journal 0");
}

INSTANTIATE_TEST_SUITE_P(Processes, FrameGivenBack, testing::Values("after-unmap", "after-release"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // Test names may not contain a hyphen, so "after-unmap" becomes
                             // "after_unmap".
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
