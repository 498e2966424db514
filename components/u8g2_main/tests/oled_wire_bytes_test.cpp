/*
 * Compares, line by line, what u8g2 sends through LinuxI2CContext with the expected bytes. Bus
 * calls and gpio messages go into one journal, so their order relative to each other is checked
 * too. The fixture sets up u8g2 but sends nothing; a test calls u8g2_InitDisplay first and clears
 * the journal when only later traffic matters.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "recording_i2c_device_io.h"
#include "test_support/sandbox.h"
#include "u8g2.h"
#include "u8g2_main/linux_i2c_context.h"

// What reaches the bus when u8g2 drives the display through the I2C transport.
namespace {

using Journal = std::vector<std::string>;

// u8g2 takes a plain function pointer that can capture nothing, so SetUp points this at the
// running test's journal before u8g2 can call back.
Journal* gpio_journal = nullptr;

// Records the reset and delay messages instead of sleeping through them.
uint8_t recording_gpio(u8x8_t*, uint8_t msg, uint8_t arg_int, void*) {
    gpio_journal->push_back(fmt::format("gpio {} {}", msg, arg_int));
    return 1;
}

class OledWireBytesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gpio_journal = &journal;
        u8g2_Setup_ssd1312_i2c_128x64_noname_f(&u8g2, U8G2_R0, LinuxI2CContext::byte_callback,
                                               recording_gpio);
        u8g2_SetUserPtr(&u8g2, &context);
    }

    // The order matters: io keeps a reference to journal, and context is built on io, so they are
    // created in this order and destroyed in reverse.
    Journal journal;
    RecordingI2CDeviceIo io{journal};
    LinuxI2CContext context{0x3c, 7, io};
    u8g2_t u8g2{};
};

// The device is opened and addressed after the first gpio message and before the others. In the
// writes, the leading 00 marks commands.
TEST_F(OledWireBytesTest, InitialisationSequence) {
    u8g2_InitDisplay(&u8g2);
    const Journal expected = {
        "gpio 40 0",
        "open " + test_support::in_root("/dev/i2c-7").string(),
        "slave 10 0x3c",
        "gpio 75 1",
        "gpio 41 100",
        "gpio 75 0",
        "gpio 41 100",
        "gpio 75 1",
        "gpio 41 100",
        "write 10 0x3c/0: 00 ae",
        "write 10 0x3c/0: 00 d5 80",
        "write 10 0x3c/0: 00 a8 3f",
        "write 10 0x3c/0: 00 d3 00",
        "write 10 0x3c/0: 00 40",
        "write 10 0x3c/0: 00 8d 14",
        "write 10 0x3c/0: 00 20 00",
        "write 10 0x3c/0: 00 a1",
        "write 10 0x3c/0: 00 c0",
        "write 10 0x3c/0: 00 da 12",
        "write 10 0x3c/0: 00 81 cf",
        "write 10 0x3c/0: 00 d9 f1",
        "write 10 0x3c/0: 00 db 40",
        "write 10 0x3c/0: 00 2e",
        "write 10 0x3c/0: 00 a4",
        "write 10 0x3c/0: 00 a6",
    };
    EXPECT_EQ(journal, expected);
    // u8g2 keeps the address in its 8 bit form: 0x3c shifted left by one is 0x78.
    EXPECT_EQ(u8g2.u8x8.i2c_address, 0x78);
}

// Flip mode 0 sends a1 and c0, the same pair as the initialisation, so it restores the starting
// orientation.
TEST_F(OledWireBytesTest, PowerSaveFlipAndContrast) {
    u8g2_InitDisplay(&u8g2);
    journal.clear();
    u8g2_SetPowerSave(&u8g2, 0);
    u8g2_SetPowerSave(&u8g2, 1);
    u8g2_SetFlipMode(&u8g2, 1);
    u8g2_SetFlipMode(&u8g2, 0);
    u8g2_SetContrast(&u8g2, 0x7f);
    EXPECT_EQ(journal, (Journal{"write 10 0x3c/0: 00 af", "write 10 0x3c/0: 00 ae", "write 10 0x3c/0: 00 a0",
                                "write 10 0x3c/0: 00 c8", "write 10 0x3c/0: 00 a1", "write 10 0x3c/0: 00 c0",
                                "write 10 0x3c/0: 00 81 7f"}));
}

TEST_F(OledWireBytesTest, SendBufferWritesEveryPageInTransfersOfAtMost25Bytes) {
    u8g2_InitDisplay(&u8g2);
    journal.clear();
    uint8_t* buffer = u8g2_GetBufferPtr(&u8g2);
    // Gives 128 different bytes within a page, and neighbouring pages differ: page 0 starts with
    // 03, page 1 with 899 mod 256 = 83 in hex.
    for (int i = 0; i < 1024; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 3);
    u8g2_SendBuffer(&u8g2);

    Journal expected;
    for (int page = 0; page < 8; ++page) {
        expected.push_back("write 10 0x3c/0: 00 40");
        expected.push_back(fmt::format("write 10 0x3c/0: 00 10 00 {:02x}", 0xb0 + page));
        // 128 bytes make five transfers of 24 and one of 8. The control byte 40 brings the longest
        // to 25.
        for (int from = 0; from < 128; from += 24) {
            std::string line = "write 10 0x3c/0: 40";
            for (int i = from; i < std::min(from + 24, 128); ++i)
                line += fmt::format(" {:02x}", buffer[page * 128 + i]);
            expected.push_back(line);
        }
    }
    EXPECT_EQ(journal, expected);
    // Eight pages with two command writes and six data writes each.
    ASSERT_EQ(journal.size(), 64u);
    // Each byte takes three characters after the colon, a space and two digits. A page costs 2 + 4
    // + 128 + 6 = 140 bytes, and eight pages 1120.
    const size_t bytes = std::accumulate(
        journal.begin(), journal.end(), size_t{0},
        [](size_t sum, const std::string& line) { return sum + (line.size() - line.find(':') - 1) / 3; });
    EXPECT_EQ(bytes, 1120u);
}

// The bytes of the writes, without the descriptor.
Journal written(const Journal& journal) {
    Journal bytes;
    for (const auto& line : journal) {
        if (line.starts_with("write")) bytes.push_back(line.substr(line.find(':')));
    }
    return bytes;
}

// Nothing is drawn between the two sends, so the frame data stays equal and a difference could
// only come from the commands. Equal writes show that U8G2_R2 leaves the panel's own orientation
// commands alone.
TEST_F(OledWireBytesTest, TheHalfTurnIsDrawnInSoftwareOnly) {
    u8g2_InitDisplay(&u8g2);
    u8g2_SendBuffer(&u8g2);
    const Journal unturned = written(journal);
    journal.clear();
    u8g2_Setup_ssd1312_i2c_128x64_noname_f(&u8g2, U8G2_R2, LinuxI2CContext::byte_callback, recording_gpio);
    u8g2_SetUserPtr(&u8g2, &context);
    u8g2_InitDisplay(&u8g2);
    u8g2_SendBuffer(&u8g2);
    EXPECT_EQ(written(journal), unturned);
}

}  // namespace
