/*
 * Checks LinuxI2CContext from two sides: what its u8x8 callbacks answer and which device calls
 * they cause. The fixture's fake device notes open, address selection, write and close as text in
 * a journal, so comparing the journal checks their order as well as their content. One test makes
 * the system's own calls on paths in the test root instead. An answer of 1 means success; a failed
 * device call answers the low byte of its error number, or 0 where that byte would be 1.
 */
#include "u8g2_main/linux_i2c_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <numeric>

#include "recording_i2c_device_io.h"
#include "test_support/eventually.h"
#include "test_support/interrupter.h"
#include "test_support/sandbox.h"

namespace {

using Journal = std::vector<std::string>;
using namespace std::chrono_literals;

class LinuxI2CContextTest : public ::testing::Test {
  protected:
    // Sets the user pointer on each call, because byte_callback() finds its context there; one
    // u8x8 can thus serve several contexts.
    uint8_t message(LinuxI2CContext& context, uint8_t msg, uint8_t arg_int = 0, void* arg_ptr = nullptr) {
        u8x8_SetUserPtr(&u8x8, &context);
        return LinuxI2CContext::byte_callback(&u8x8, msg, arg_int, arg_ptr);
    }

    // bytes is gone when this returns, so a transfer ended later also shows that the context
    // copied the data.
    uint8_t send(LinuxI2CContext& context, std::vector<uint8_t> bytes) {
        return message(context, U8X8_MSG_BYTE_SEND, static_cast<uint8_t>(bytes.size()), bytes.data());
    }

    std::string device(int bus) const {
        return "open " + test_support::in_root("/dev/i2c-" + std::to_string(bus)).string();
    }

    Journal journal;
    RecordingI2CDeviceIo io{journal};
    u8x8_t u8x8{};
};

TEST_F(LinuxI2CContextTest, InitOpensTheBusDeviceAndSelectsTheAddress) {
    {
        LinuxI2CContext context(0x3c, 3, io);
        EXPECT_EQ(message(context, U8X8_MSG_BYTE_INIT), 1);
        EXPECT_EQ(context.fd, 10);
        // A second init opens afresh and does not leak the first descriptor.
        EXPECT_EQ(message(context, U8X8_MSG_BYTE_INIT), 1);
        EXPECT_EQ(context.fd, 11);
    }
    // close 11 is here because the inner scope has destroyed the context; close 10 stands before
    // the second open, so the old descriptor goes first.
    EXPECT_EQ(journal,
              (Journal{device(3), "slave 10 0x3c", "close 10", device(3), "slave 11 0x3c", "close 11"}));
}

TEST_F(LinuxI2CContextTest, OneTransferCarriesAtMost32Bytes) {
    LinuxI2CContext context(0x3c, 3, io);
    message(context, U8X8_MSG_BYTE_INIT);
    journal.clear();

    // The values 1 to 33 arrive as 20 + 12 + 1 bytes. The first two sends fill the 32 places; the
    // last byte, 0x21, is dropped though its send still answers 1.
    std::vector<uint8_t> bytes(33);
    std::iota(bytes.begin(), bytes.end(), uint8_t{1});
    EXPECT_EQ(message(context, U8X8_MSG_BYTE_START_TRANSFER), 1);
    EXPECT_EQ(send(context, {bytes.begin(), bytes.begin() + 20}), 1);
    EXPECT_EQ(send(context, {bytes.begin() + 20, bytes.begin() + 32}), 1);
    EXPECT_EQ(send(context, {bytes.begin() + 32, bytes.end()}), 1);
    EXPECT_EQ(context.count, 32u);
    EXPECT_EQ(message(context, U8X8_MSG_BYTE_END_TRANSFER), 1);

    // A transfer with nothing in it goes out as a message of length 0.
    message(context, U8X8_MSG_BYTE_START_TRANSFER);
    message(context, U8X8_MSG_BYTE_END_TRANSFER);

    std::string full = "write 10 0x3c/0:";
    for (int i = 1; i <= 32; ++i) full += fmt::format(" {:02x}", i);
    EXPECT_EQ(journal, (Journal{full, "write 10 0x3c/0:"}));
}

TEST_F(LinuxI2CContextTest, OtherMessagesAndAMissingContext) {
    LinuxI2CContext context(0x3c, 3, io);
    EXPECT_EQ(message(context, U8X8_MSG_BYTE_SET_DC, 1), 1);
    EXPECT_EQ(message(context, U8X8_MSG_BYTE_SEND, 4, nullptr), 1);
    EXPECT_EQ(context.count, 0u);
    EXPECT_EQ(message(context, 99), 0);

    u8x8_SetUserPtr(&u8x8, nullptr);
    for (uint8_t msg : {U8X8_MSG_BYTE_INIT, U8X8_MSG_BYTE_SEND, U8X8_MSG_BYTE_START_TRANSFER,
                        U8X8_MSG_BYTE_END_TRANSFER, U8X8_MSG_BYTE_SET_DC}) {
        EXPECT_EQ(LinuxI2CContext::byte_callback(&u8x8, msg, 0, nullptr), 0) << int{msg};
    }
    EXPECT_EQ(LinuxI2CContext::byte_callback(nullptr, U8X8_MSG_BYTE_INIT, 0, nullptr), 0);
    EXPECT_TRUE(journal.empty());
}

// Each row plants one error in the fake. Where open or select fails, send_answer is still 1,
// because the fake accepts a transfer without an open descriptor.
TEST_F(LinuxI2CContextTest, FailuresAnswerTheLowByteOfTheErrorNumber) {
    struct Case {
        const char* name;
        std::optional<std::error_code> RecordingI2CDeviceIo::*failing;
        int error;
        uint8_t init_answer, send_answer;
    };
    const Case cases[] = {
        {"open", &RecordingI2CDeviceIo::open_error, ENOENT, ENOENT, 1},
        {"select", &RecordingI2CDeviceIo::slave_error, ENOTTY, ENOTTY, 1},
        {"send", &RecordingI2CDeviceIo::transfer_error, EREMOTEIO, 1, EREMOTEIO},
        {"high error number", &RecordingI2CDeviceIo::transfer_error, 0x105, 1, 0x05},
        // EPERM's low byte would read as success.
        {"open EPERM", &RecordingI2CDeviceIo::open_error, EPERM, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row confines the error to it and starts descriptors at 10 again,
        // while the journal runs on.
        RecordingI2CDeviceIo failing_io(journal);
        failing_io.*c.failing = std::error_code(c.error, std::system_category());
        LinuxI2CContext context(0x3c, 2, failing_io);
        EXPECT_EQ(message(context, U8X8_MSG_BYTE_INIT), c.init_answer);
        EXPECT_EQ(context.fd >= 0, c.init_answer == 1);
        message(context, U8X8_MSG_BYTE_START_TRANSFER);
        EXPECT_EQ(message(context, U8X8_MSG_BYTE_END_TRANSFER), c.send_answer);
    }
    // The device whose address cannot be selected is closed at once; the two opened ones at their end.
    EXPECT_EQ(journal[0], device(2));
    const auto select = std::find(journal.begin(), journal.end(), "slave 10 0x3c");
    ASSERT_NE(select, journal.end());
    EXPECT_EQ(*(select + 1), "close 10");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "close 10"), 3);
}

// The iterator holds a descriptor of its own while counting; both readings include it, so they can
// be compared.
size_t open_descriptors() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

TEST_F(LinuxI2CContextTest, TheSystemsBusDeviceCalls) {
    // No device, a plain file that is no I2C device, and a send with nothing open.
    test_support::write_file(test_support::in_root("/dev/i2c-5"), "");
    const size_t before = open_descriptors();
    // Bus 4 has no file, so open fails with ENOENT. Bus 5 opens, but a plain file refuses the
    // address selection with ENOTTY, and its descriptor must be closed again for the count to
    // match.
    LinuxI2CContext missing(0x3c, 4);
    EXPECT_EQ(message(missing, U8X8_MSG_BYTE_INIT), ENOENT);
    LinuxI2CContext plain_file(0x3c, 5);
    EXPECT_EQ(message(plain_file, U8X8_MSG_BYTE_INIT), ENOTTY);
    EXPECT_EQ(plain_file.fd, -1);
    EXPECT_EQ(open_descriptors(), before);
    message(plain_file, U8X8_MSG_BYTE_START_TRANSFER);
    EXPECT_EQ(message(plain_file, U8X8_MSG_BYTE_END_TRANSFER), EBADF);
}

TEST_F(LinuxI2CContextTest, ACopyNamesTheSameDisplayButStartsClosed) {
    LinuxI2CContext context(0x3d, 6, io);
    message(context, U8X8_MSG_BYTE_INIT);
    {
        // The copy ends while the original is still open. Had it taken over the descriptor, its
        // destructor would add a close 10 to the journal.
        const LinuxI2CContext copy(context);
        EXPECT_EQ(copy.address, 0x3d);
        EXPECT_EQ(copy.bus, 6);
        EXPECT_EQ(copy.fd, -1);
    }
    EXPECT_EQ(journal, (Journal{device(6), "slave 10 0x3d"}));
}

TEST(LinuxI2CContextDelay, DelayMessages) {
    struct Case {
        uint8_t msg, arg;
        std::optional<std::chrono::nanoseconds> delay;
    };
    // The argument counts units of the message: 3 times 10 us is 30 us. Messages without a delay
    // give nullopt, and the callback answers 0 to them.
    for (const auto c :
         {Case{U8X8_MSG_DELAY_MILLI, 255, 255ms}, Case{U8X8_MSG_DELAY_10MICRO, 3, 30us},
          Case{U8X8_MSG_DELAY_100NANO, 3, 300ns}, Case{U8X8_MSG_DELAY_NANO, 7, 7ns},
          Case{U8X8_MSG_GPIO_AND_DELAY_INIT, 0, std::nullopt}, Case{U8X8_MSG_GPIO_RESET, 1, std::nullopt},
          Case{U8X8_MSG_DELAY_I2C, 1, std::nullopt}}) {
        EXPECT_EQ(LinuxI2CContext::delay_of(c.msg, c.arg), c.delay) << int{c.msg};
        // The callback would really sleep the 255 ms, so the next test covers this message with
        // 40.
        if (c.msg != U8X8_MSG_DELAY_MILLI) {
            EXPECT_EQ(LinuxI2CContext::gpio_and_delay_callback(nullptr, c.msg, c.arg, nullptr),
                      c.delay ? 1 : 0);
        }
    }
}

TEST(LinuxI2CContextDelay, ASignalDoesNotCutTheDelayShort) {
    test_support::Interrupter interrupter;
    // Timing starts once a signal has been sent, so signals are known to be under way. A sleep
    // ended by one and not resumed would fall short of 40 ms.
    ASSERT_TRUE(test_support::eventually([&] { return interrupter.sent() > 0; }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LinuxI2CContext::gpio_and_delay_callback(nullptr, U8X8_MSG_DELAY_MILLI, 40, nullptr), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

}  // namespace
