/*
 * Exercises the frame reader against simulated IVPS and SYS calls, with child processes that
 * produce frames or hold one. The cases judge it from outside: by the journal of calls, the log
 * lines, the bytes arriving at the sleep socket and the record in shared memory. The reader is one
 * static object, so its prepared record and its flags carry over from case to case; cases that
 * need it untouched run in a new process. The fixture gives each case its own log sink and
 * afterwards removes what the case left behind.
 */
#include "axbuf/axframe_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ax_ivps_api.h"
#include "ax_sim/control.h"
#include "ax_sim/test_pattern.h"
#include "ax_sys_api.h"
#include "test_support/child_process.h"
#include "test_support/eventually.h"
#include "test_support/log_lines.h"
#include "test_support/new_process.h"
#include "test_support/unix_stream_listener.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"

using namespace std::chrono_literals;

namespace {

// 320 by 172 pixels at two bytes each in RGB565: 320 * 172 * 2 = 110080.
constexpr std::size_t frame_bytes = 110080;

std::string socket_path() {
    return tools::fixed_path("/run/kvm/kvm_sleep_sock");
}

sockaddr_un socket_address() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the last byte is not written, so the path stays terminated.
    std::strncpy(address.sun_path, socket_path().c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// A socket file at the sleep socket's path that nobody accepts on; -1 when it cannot be made.
int bound_socket(const sockaddr_un& address) {
    // Binding creates the socket file but not its directory.
    std::filesystem::create_directories(std::filesystem::path(socket_path()).parent_path());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What the listener reports for one connection: a string holding the single byte that was sent.
std::string start_byte() {
    return std::string(1, '\x03');
}

std::string stop_byte() {
    return std::string(1, '\x02');
}

std::optional<ax_sim::PatternInfo> pattern(const std::vector<uint8_t>& frame) {
    return ax_sim::decode_rgb565(frame.data(), frame.size(), 320, 172, 320);
}

// The record in the shared-memory object, as another process sees it.
std::vector<uint8_t> stored_record() {
    std::vector<uint8_t> bytes(232);
    int fd = shm_open("AXFrameReader", O_RDONLY, 0);
    if (fd < 0) return {};
    ssize_t n = read(fd, bytes.data(), bytes.size());
    close(fd);
    // Cut to what was read, so a short object shows its real size and a failed read gives an empty
    // result.
    bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return bytes;
}

bool all_zero(const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

long count_calls(const std::string& name) {
    auto names = ax_sim::journal_names();
    return std::count(names.begin(), names.end(), name);
}

// Counts held blocks whichever process holds them, so one left by a killed child is included.
int held_blocks() {
    int n = 0;
    for (const auto& block : ax_sim::blocks()) n += block.state == ax_sim::BlockState::held ? 1 : 0;
    return n;
}

class AXFrameReaderTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(AX_SYS_Init(), 0);
        spdlog::set_level(spdlog::level::debug);
        // This replaces the reader's logger, so the sink has to be added afterwards or it would
        // see nothing.
        reader.init("debug", "console", "");
        reader.get_logger()->sinks().push_back(sink);
    }

    // The tests after this one in the process meet no sleep socket, log sink or stop request of its making.
    void TearDown() override {
        // The producer ends first, so that no new frame can arrive while the loop below empties
        // the channel. The case's tokens are gone by now, so the reader's thread does not compete
        // for those frames.
        producer.reset();
        // A frame the producer published and nobody took outlives it on the bus.
        AX_VIDEO_FRAME_T left{};
        while (AX_IVPS_GetChnFrame(0, 0, &left, 0) == 0) AX_IVPS_ReleaseChnFrame(0, 0, &left);
        KVStore::instance().set_bool("need_exit", false);
        auto& sinks = reader.get_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
        std::filesystem::remove(socket_path());
    }

    // Starts the stand-in for vidaxo and waits until it renders frames.
    void start_producer(std::vector<std::string> args = {}) {
        producer.emplace(AX_FRAME_PRODUCER, std::move(args));
        ASSERT_EQ(producer->line(), "ready");
    }

    // Copies until a frame arrives or the time is up.
    bool wait_for_frame(std::vector<uint8_t>& out) {
        // False answers are normal before the first frame and after a step without one, hence the
        // repeated tries.
        return test_support::eventually([&] { return reader.copy_frame(out); });
    }

    AXFrameReader& reader = AXFrameReader::instance();
    // New for each case, so line counts start at zero although the reader is shared.
    std::shared_ptr<test_support::LogLines> sink = std::make_shared<test_support::LogLines>();
    std::optional<test_support::ChildProcess> producer;
};

TEST_F(AXFrameReaderTest, FirstTokenSendsStartAndOnlyTheLastDropSendsStop) {
    test_support::UnixStreamListener listener(socket_path());
    {
        auto first = reader.get_token();
        EXPECT_EQ(listener.wait_for(1, test_support::patience), std::vector<std::string>{start_byte()});
        {
            auto second = reader.get_token_ptr();
            EXPECT_EQ(sink->count("[void AXFrameReader::inc()] token cnt: 2"), 1);
        }
        EXPECT_EQ(sink->count("[void AXFrameReader::dec()] token cnt: 1"), 1);
        // Gives a byte wrongly sent for the second token time to arrive before the connections are
        // counted.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(listener.connections().size(), 1u);
        // Both variables die at the end of this block, but only moved still points to the reader,
        // so the count falls from 1 to 0 just once.
        auto moved = std::move(first);
    }
    EXPECT_EQ(listener.wait_for(2, test_support::patience),
              (std::vector<std::string>{start_byte(), stop_byte()}));
    EXPECT_EQ(sink->count("send 03 -> socket"), 1);
    EXPECT_EQ(sink->count("send 02 -> socket"), 1);
    EXPECT_EQ(sink->count("[void AXFrameReader::dec()] token cnt: 0"), 1);
}

TEST_F(AXFrameReaderTest, SecondRunInTheSameProcessOnlyRestartsAndNotifies) {
    test_support::UnixStreamListener listener(socket_path());
    { auto token = reader.get_token(); }
    ax_sim::clear_journal();
    { auto token = reader.get_token(); }
    // Two runs, each with its start and stop byte, give four connections.
    EXPECT_EQ(listener.wait_for(4, test_support::patience),
              (std::vector<std::string>{start_byte(), stop_byte(), start_byte(), stop_byte()}));
    // No producer runs, so no step obtains a frame to release. A release here could only come from
    // init treating the record as left over again.
    EXPECT_EQ(count_calls("AX_IVPS_ReleaseChnFrame"), 0);
}

TEST_F(AXFrameReaderTest, WithoutFramesCopyAnswersFalseAndTheThreadKeepsTrying) {
    auto token = reader.get_token();
    std::vector<uint8_t> out{1, 2, 3};
    ax_sim::clear_journal();
    const auto begin = std::chrono::steady_clock::now();
    // Seven tries span six full periods, about 200 ms, which gives the bound below something to
    // measure.
    ASSERT_TRUE(test_support::eventually([] { return count_calls("AX_IVPS_GetChnFrame") >= 7; }));
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_FALSE(reader.copy_frame(out));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    // One try every 33 ms, by the monotonic clock: a busy machine can only make them fewer.
    const long tries = count_calls("AX_IVPS_GetChnFrame");
    // Over 200 ms the division gives 6 and the bound is 8. The extra 2 leaves room for tries at
    // the edges of the measured span.
    EXPECT_LE(tries, took / 33ms + 2) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    EXPECT_EQ(count_calls("AX_IVPS_ReleaseChnFrame"), 0);
}

TEST_F(AXFrameReaderTest, FramesOfTheCapturePipelineArriveInOrder) {
    start_producer();
    auto token = reader.get_token();
    std::vector<uint8_t> frame;
    ASSERT_TRUE(wait_for_frame(frame));
    ASSERT_EQ(frame.size(), frame_bytes);
    auto first = pattern(frame);
    ASSERT_TRUE(first.has_value());
    // The pattern carries 1920 by 1080, although the frame read here is 320 by 172.
    EXPECT_EQ(first->width, 1920u);
    EXPECT_EQ(first->height, 1080u);
    uint64_t last = first->seq;
    for (int i = 0; i < 5; ++i) {
        // The next frame that differs from the last one read: it must come later in the sequence.
        std::optional<ax_sim::PatternInfo> info;
        // Repeated copies of the same frame are skipped. A frame that can't be decoded also ends
        // the wait, so the assertion below fails at once and not after the full patience.
        ASSERT_TRUE(test_support::eventually([&] {
            if (!reader.copy_frame(frame) || frame.size() != frame_bytes) return false;
            info = pattern(frame);
            return !info || info->seq != last;
        }));
        ASSERT_TRUE(info.has_value());
        EXPECT_GT(info->seq, last);
        last = info->seq;
    }
    // The frame is held only for one step of the thread.
    EXPECT_LE(held_blocks(), 1);
}

TEST_F(AXFrameReaderTest, LargerDestinationKeepsItsSizeAndItsTail) {
    start_producer();
    auto token = reader.get_token();
    std::vector<uint8_t> frame;
    ASSERT_TRUE(wait_for_frame(frame));
    std::vector<uint8_t> large(200000, 0x5A);
    // A step without a frame in between leaves no frame to copy until the next one.
    ASSERT_TRUE(test_support::eventually([&] { return reader.copy_frame(large); }));
    EXPECT_EQ(large.size(), 200000u);
    EXPECT_TRUE(pattern(std::vector<uint8_t>(large.begin(), large.begin() + frame_bytes)).has_value());
    // The frame fills the first 110080 bytes; the other 89920 must still hold the filler.
    EXPECT_TRUE(std::all_of(large.begin() + frame_bytes, large.end(), [](uint8_t b) { return b == 0x5A; }));
}

TEST_F(AXFrameReaderTest, CleanStopLeavesNoFrameHeldAndAZeroRecord) {
    start_producer();
    ax_sim::clear_journal();
    {
        auto token = reader.get_token();
        std::vector<uint8_t> frame;
        ASSERT_TRUE(wait_for_frame(frame));
        ASSERT_TRUE(test_support::eventually([] { return count_calls("AX_IVPS_ReleaseChnFrame") > 0; }));
    }
    EXPECT_EQ(held_blocks(), 0);
    // Dropping the token joined the thread, so both counts are final and each mapping must have
    // been undone.
    EXPECT_EQ(count_calls("AX_SYS_Mmap"), count_calls("AX_SYS_Munmap"));
    EXPECT_GT(count_calls("AX_IVPS_ReleaseChnFrame"), 0);
    // The frame went with its run: the next token's run starts without one.
    std::vector<uint8_t> after;
    // Dropping the last token clears valid_, although data_ still holds the old pixels.
    EXPECT_FALSE(reader.copy_frame(after));
    auto record = stored_record();
    ASSERT_EQ(record.size(), 232u);
    EXPECT_TRUE(all_zero(record));
    struct stat info {};
    ASSERT_EQ(stat("/dev/shm/AXFrameReader", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(AXFrameReaderTest, FrameLeftByAKilledReaderIsReleasedAtTheFirstToken) {
    // Only a reader new to its process looks for a frame left in the record: this case runs in a new process.
    auto left_frame_is_released = [&] {
        start_producer();
        {
            test_support::ChildProcess holder(AX_FRAME_CLIENT, {"hold", "AXFrameReader"});
            // The child's line confirms that it has the frame before it is killed; killing it
            // earlier could leave nothing in the record.
            ASSERT_EQ(holder.line().rfind("held ", 0), 0u);
            holder.kill_now();
        }
        // Killing the holder does not free its block; the reader has to release it through the
        // record.
        ASSERT_EQ(held_blocks(), 1);
        auto left = stored_record();
        ASSERT_FALSE(all_zero(left));

        test_support::UnixStreamListener listener(socket_path());
        ax_sim::clear_journal();
        auto token = reader.get_token();
        EXPECT_EQ(listener.wait_for(1, test_support::patience), std::vector<std::string>{start_byte()});
        auto calls = ax_sim::journal();
        ASSERT_FALSE(calls.empty());
        // The leftover is released in init, before the thread exists, so it must come ahead of the
        // first attempt to get a frame.
        EXPECT_EQ(calls.front().name, "AX_IVPS_ReleaseChnFrame");
        EXPECT_EQ(calls.front().result, 0);
        // Gone from the dead process's name: the block is free or a live step of this reader holds it.
        for (const auto& block : ax_sim::blocks()) {
            if (block.state == ax_sim::BlockState::held) {
                EXPECT_EQ(block.holder, getpid());
            }
        }
        std::vector<uint8_t> frame;
        EXPECT_TRUE(wait_for_frame(frame));
    };
    // The new process ends at once, so the producer goes first: it would hold that process's output open.
    test_support::in_new_process([&] {
        // A failed ASSERT returns only from the inner lambda, so the producer is still ended
        // below.
        left_frame_is_released();
        producer.reset();
    });
}

TEST_F(AXFrameReaderTest, FrameTooLargeForAnyPreviewIsReleasedUnread) {
    start_producer({"large"});
    ax_sim::clear_journal();
    auto token = reader.get_token();
    // Several releases are awaited so that the single log line below shows that the warning is not
    // repeated.
    ASSERT_TRUE(test_support::eventually([] { return count_calls("AX_IVPS_ReleaseChnFrame") > 3; }));
    std::vector<uint8_t> frame;
    EXPECT_FALSE(reader.copy_frame(frame));
    EXPECT_TRUE(frame.empty());
    EXPECT_GT(count_calls("AX_IVPS_ReleaseChnFrame"), 3);
    EXPECT_EQ(count_calls("AX_SYS_Mmap"), 0);
    // The flag behind this line is not reset between runs, so another case with oversized frames
    // in the same process would find no warning.
    EXPECT_EQ(sink->count("[void AXFrameReader::read_frame()] frame of 2097152 bytes released unread"), 1);
    EXPECT_LE(held_blocks(), 1);
}

// The parameter is the size in bytes at which the object is left before the reader first maps it.
class ShortObjectTest : public AXFrameReaderTest, public testing::WithParamInterface<off_t> {};

TEST_P(ShortObjectTest, ObjectLeftShortIsResizedAndHoldsNoFrame) {
    // The reader maps the object at its first token in the process: it finds it short only in a new one.
    test_support::in_new_process([&] {
        [&] {
            int fd = shm_open("AXFrameReader", O_CREAT | O_RDWR, 0666);
            ASSERT_GE(fd, 0);
            // Works both for an object just created and for a full-size one left by an earlier
            // case, which is cut down.
            ASSERT_EQ(ftruncate(fd, GetParam()), 0);
            close(fd);
            start_producer();
            ax_sim::clear_journal();
            auto token = reader.get_token();
            std::vector<uint8_t> frame;
            EXPECT_TRUE(wait_for_frame(frame));
            auto calls = ax_sim::journal();
            ASSERT_FALSE(calls.empty());
            // The resized record is all zero, so init finds no leftover and the first call is the
            // thread's attempt to get a frame. A release in front of it would mean that the record
            // was taken for a held frame.
            EXPECT_EQ(calls.front().name, "AX_IVPS_GetChnFrame");
            EXPECT_EQ(stored_record().size(), 232u);
        }();
        producer.reset();
    });
}

// An object of 0 bytes was created but never sized; 231 is one byte short of the 232-byte record.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortObjectTest, testing::Values(0, 100, 231));

TEST_F(AXFrameReaderTest, MissingSocketGivesOneWarningAndNoConnection) {
    { auto token = reader.get_token(); }
    // One warning for the start byte and one for the stop byte, since the token is dropped at
    // once.
    EXPECT_EQ(sink->count(socket_path() + " not exists, skip"), 2);
    EXPECT_EQ(sink->count("send 03 -> socket"), 0);
}

TEST_F(AXFrameReaderTest, SocketWithoutListenerGivesTheConnectFailure) {
    sockaddr_un address = socket_address();
    int fd = bound_socket(address);
    ASSERT_GE(fd, 0);
    // Closing the socket leaves its file behind, so the reader's check for the path passes and the
    // connect itself is refused.
    close(fd);
    { auto token = reader.get_token(); }
    EXPECT_EQ(sink->count("send failed: connect: Connection refused"), 2);
}

TEST_F(AXFrameReaderTest, StalledListenerCannotHoldTheTokenForLong) {
    sockaddr_un address = socket_address();
    int fd = bound_socket(address);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(listen(fd, 0), 0);
    // Fill the backlog of a listener that never accepts.
    std::vector<int> waiting;
    for (int i = 0; i < 16; ++i) {
        // Non-blocking, so that the connect which finds the backlog full fails at once and ends
        // the loop. The earlier clients stay open to keep their places.
        int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close(client);
            break;
        }
        waiting.push_back(client);
    }
    auto begin = std::chrono::steady_clock::now();
    auto token = reader.get_token();
    auto took = std::chrono::steady_clock::now() - begin;
    // The send time-out is one second; the rest is margin for a busy machine.
    EXPECT_LT(took, 3s);
    // Waiting for the connect outlasts the 100 ms reply limit. The token is still alive here, so
    // only the start byte has been tried.
    EXPECT_EQ(sink->count("timeout"), 1);
    auto lines = sink->lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        // Only the failed step is checked, not the system's wording of the reason.
        return line.rfind("send failed: connect: ", 0) == 0;
    }));
    for (int client : waiting) close(client);
    // The token is dropped after this, so the stop byte meets a refused connection and not a
    // second stall.
    close(fd);
}

TEST_F(AXFrameReaderTest, NeedExitEndsTheThreadButKeepsTheLastFrame) {
    start_producer();
    test_support::UnixStreamListener listener(socket_path());
    auto token = reader.get_token_ptr();
    std::vector<uint8_t> frame;
    ASSERT_TRUE(wait_for_frame(frame));
    // Of this process's threads only the frame thread ends on need_exit.
    const std::size_t with_frame_thread = test_support::thread_count();
    KVStore::instance().set_bool("need_exit", true);
    // The thread has to be gone before the journal is cleared, or one last attempt could still be
    // recorded.
    ASSERT_TRUE(test_support::eventually([&] { return test_support::thread_count() < with_frame_thread; }));
    ax_sim::clear_journal();
    EXPECT_EQ(count_calls("AX_IVPS_GetChnFrame"), 0);
    // The thread leaves its loop before the next read_frame, which would have cleared valid_, so
    // the last result stands until the token is dropped.
    EXPECT_TRUE(reader.copy_frame(frame));
    EXPECT_TRUE(pattern(frame).has_value());
    // The thread has already ended by itself, yet the drop still joins it and sends the stop byte.
    token.reset();
    EXPECT_EQ(listener.wait_for(2, test_support::patience),
              (std::vector<std::string>{start_byte(), stop_byte()}));
    EXPECT_TRUE(all_zero(stored_record()));
}

}  // namespace
