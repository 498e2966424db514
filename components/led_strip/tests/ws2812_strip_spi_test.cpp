/*
 * Checks the LED strip driver against a fake SPI layer that records opens, configuration calls and
 * transfers and can be told to fail. A strip is constructed, opened with init, filled through
 * set_pixel or set_pixels, and sent with show; nothing reaches the node before init. Each LED has
 * three colour bytes and each of their bits travels as one SPI byte, so an LED takes 24 bytes on
 * the wire.
 */
#include "led_strip/ws2812_strip_spi.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/spi/spidev.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>
#include <vector>

#include "fake_spi_io.h"

namespace {

// Builds the expected image before reordering: a 1 bit becomes 0xFC and a 0 bit 0xC0, highest bit
// first, so 0x80 gives one 0xFC and seven 0xC0. At 8 MHz a byte lasts one microsecond, with the
// line high for six or two eighths of it.
std::vector<uint8_t> bits(std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> out;
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) out.push_back((byte >> bit) & 1 ? 0xFC : 0xC0);
    }
    return out;
}

class WS2812StripSpiTest : public testing::Test {
  protected:
    std::shared_ptr<FakeSpiIo> io = std::make_shared<FakeSpiIo>();

    // Answers an empty vector when nothing was sent, since back() on an empty list is undefined.
    std::vector<uint8_t> last_transfer() {
        return io->transfers.empty() ? std::vector<uint8_t>{} : io->transfers.back();
    }
};

TEST_F(WS2812StripSpiTest, InitOpensAndConfiguresTheNodeInOrder) {
    WS2812StripSpi strip("/dev/spidev1.0", 4, 0.0F, io);
    EXPECT_TRUE(io->opened.empty());
    ASSERT_TRUE(strip.init());
    EXPECT_EQ(io->opened, std::vector<std::string>{"/dev/spidev1.0"});
    // The mask keeps only the access mode, so further open flags do not matter here.
    EXPECT_EQ(io->open_flags & O_ACCMODE, O_RDWR);
    ASSERT_EQ(io->configs.size(), 3u);
    EXPECT_EQ(io->configs[0].request, SPI_IOC_WR_MODE);
    EXPECT_EQ(io->configs[0].value, 0u);
    EXPECT_EQ(io->configs[1].request, SPI_IOC_WR_BITS_PER_WORD);
    EXPECT_EQ(io->configs[1].value, 8u);
    EXPECT_EQ(io->configs[2].request, SPI_IOC_WR_MAX_SPEED_HZ);
    EXPECT_EQ(io->configs[2].value, 8'000'000u);
    EXPECT_EQ(strip.count(), 4);
}

TEST_F(WS2812StripSpiTest, InitFailsAndClosesWhenAnyStepFails) {
    for (unsigned long failing : {SPI_IOC_WR_MODE, SPI_IOC_WR_BITS_PER_WORD, SPI_IOC_WR_MAX_SPEED_HZ}) {
        // A new fake for each failing step keeps the open count of one case out of the next. A
        // count of 0 afterwards means the node that had been opened was closed again.
        auto failing_io = std::make_shared<FakeSpiIo>();
        failing_io->fail_config = failing;
        WS2812StripSpi strip("/dev/spidev1.0", 4, 0.0F, failing_io);
        EXPECT_FALSE(strip.init()) << failing;
        EXPECT_EQ(failing_io->open_count, 0) << failing;
    }
    io->fail_open = true;
    WS2812StripSpi strip("/dev/spidev1.0", 4, 0.0F, io);
    EXPECT_FALSE(strip.init());
    EXPECT_TRUE(io->configs.empty());
}

TEST_F(WS2812StripSpiTest, CountsWithoutASaneImageAreRefusedBeforeOpening) {
    // The last count would overflow a 32-bit int once multiplied by 24 bytes per LED, so the count
    // has to be refused before any size is computed from it.
    for (int count : {0, -1, WS2812StripSpi::max_count + 1, 1 << 30}) {
        WS2812StripSpi strip("/dev/spidev1.0", count, 2.2F, io);
        EXPECT_FALSE(strip.init()) << count;
        EXPECT_FALSE(strip.set_pixel(0, 1, 2, 3)) << count;
    }
    EXPECT_TRUE(io->opened.empty());
}

TEST_F(WS2812StripSpiTest, PixelsAreEncodedOneByteAPerBitMostSignificantFirst) {
    // A gamma of zero or below leaves the bytes as they are. With 2.2 a byte becomes 255 * (c /
    // 255)^2.2, rounded: 128 gives 55.98 and is sent as 56, 254 gives 252.8 and is sent as 253,
    // and 1 drops to 0.
    struct Case {
        float gamma;
        uint8_t c0, c1, c2;
        std::initializer_list<uint8_t> sent;
    } cases[] = {
        {0.0F, 0xFF, 0x00, 0x80, {0xFF, 0x00, 0x80}},
        {-1.0F, 0x12, 0x34, 0x56, {0x12, 0x34, 0x56}},
        {2.2F, 128, 0, 255, {56, 0, 255}},
        {2.2F, 1, 254, 64, {0, 253, 12}},
    };
    for (const auto& c : cases) {
        auto case_io = std::make_shared<FakeSpiIo>();
        WS2812StripSpi strip("/dev/spidev1.0", 1, c.gamma, case_io);
        ASSERT_TRUE(strip.init());
        ASSERT_TRUE(strip.set_pixel(0, c.c0, c.c1, c.c2));
        ASSERT_TRUE(strip.show());
        ASSERT_EQ(case_io->transfers.size(), 1u);
        EXPECT_EQ(decode_transfer(case_io->transfers[0]), std::vector<uint8_t>(c.sent)) << c.gamma;
    }
}

TEST_F(WS2812StripSpiTest, ShowSendsTheImageReversedInGroupsOfFour) {
    WS2812StripSpi strip("/dev/spidev1.0", 4, 0.0F, io);
    ASSERT_TRUE(strip.init());
    ASSERT_TRUE(strip.set_pixel(0, 0xFF, 0x00, 0x80));
    ASSERT_TRUE(strip.set_pixel(3, 0x0F, 0xF0, 0x01));
    ASSERT_TRUE(strip.show());
    auto image = bits({0xFF, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0x0F, 0xF0, 0x01});
    // An LED never set has no bit bytes yet.
    std::fill(image.begin() + 24, image.begin() + 72, 0);
    auto sent = last_transfer();
    ASSERT_EQ(sent.size(), 96u);
    // XOR with 3 mirrors the index within its group of four, so sent byte 0 is image byte 3, 1 is
    // 2, and 4 is 7.
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], image[i ^ 3]) << i;
    ASSERT_EQ(io->transfers_raw.size(), 1u);
    const auto& transfer = io->transfers_raw[0];
    EXPECT_EQ(transfer.len, 96u);
    // In a spidev transfer a zero speed or word size means the device's own setting, so the values
    // configured by init apply.
    EXPECT_EQ(transfer.speed_hz, 0u);
    EXPECT_EQ(transfer.bits_per_word, 0u);
    EXPECT_EQ(transfer.delay_usecs, 0u);
    EXPECT_EQ(transfer.cs_change, 0u);
    EXPECT_NE(transfer.rx_buf, 0u);
    EXPECT_TRUE(io->rx_zero);
}

TEST_F(WS2812StripSpiTest, ALongStripSendsOnlyItsFirst150Leds) {
    WS2812StripSpi strip("/dev/spidev1.0", 200, 0.0F, io);
    ASSERT_TRUE(strip.init());
    // LEDs past the 150th are still accepted by set_pixel; they are only left out of the transfer.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(strip.set_pixel(i, static_cast<uint8_t>(i), 1, 2));
    ASSERT_TRUE(strip.show());
    auto decoded = decode_transfer(last_transfer());
    // 150 LEDs of 24 bytes make 3600 bytes, which decode to 450 colour bytes. Byte 447 is the
    // first one of LED 149, the last LED sent.
    ASSERT_EQ(last_transfer().size(), 3600u);
    ASSERT_EQ(decoded.size(), 450u);
    EXPECT_EQ(decoded[447], 149);
}

TEST_F(WS2812StripSpiTest, SetPixelsRefusesMalformedRangesAndChangesNothing) {
    WS2812StripSpi strip("/dev/spidev1.0", 4, 0.0F, io);
    ASSERT_TRUE(strip.init());
    std::vector<uint8_t> data(12, 0xFF);
    // Ten bytes are not a whole number of LEDs, and three LEDs from position 2 would end beyond
    // the fourth.
    EXPECT_FALSE(strip.set_pixels(0, data.data(), 10));
    EXPECT_FALSE(strip.set_pixels(2, data.data(), 9));
    EXPECT_FALSE(strip.set_pixels(-1, data.data(), 3));
    EXPECT_FALSE(strip.set_pixel(4, 1, 1, 1));
    EXPECT_FALSE(strip.set_pixel(-1, 1, 1, 1));
    // An empty range just past the last LED is valid and writes nothing.
    EXPECT_TRUE(strip.set_pixels(4, data.data(), 0));
    ASSERT_TRUE(strip.show());
    EXPECT_EQ(decode_transfer(last_transfer()), std::vector<uint8_t>(12, 0));
    EXPECT_TRUE(strip.set_pixels(1, data.data(), 9));
    ASSERT_TRUE(strip.show());
    EXPECT_EQ(decode_transfer(last_transfer()),
              (std::vector<uint8_t>{0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(WS2812StripSpiTest, ClearLeavesNoBitsOnTheLine) {
    WS2812StripSpi strip("/dev/spidev1.0", 2, 0.0F, io);
    ASSERT_TRUE(strip.init());
    ASSERT_TRUE(strip.set_pixel(0, 0xFF, 0xFF, 0xFF));
    ASSERT_TRUE(strip.clear());
    ASSERT_TRUE(strip.show());
    // The raw bytes are compared because a coded zero, made of 0xC0 bytes, and an all-zero line
    // both decode to 0. After clear the line must carry no pulses at all.
    EXPECT_EQ(last_transfer(), std::vector<uint8_t>(48, 0));
}

TEST_F(WS2812StripSpiTest, AFailedTransferIsLoggedAndAnswersFalse) {
    spdlog::set_level(spdlog::level::debug);
    WS2812StripSpi strip("/dev/spidev1.0", 1, 0.0F, io);
    // The call goes through ILogger to reach the logger's init; strip.init() below is the one that
    // opens the node. The logger has to exist before the extra sink can be added.
    static_cast<ILogger&>(strip).init("debug", "console", "");
    std::ostringstream log;
    strip.get_logger()->sinks().push_back(std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
    ASSERT_TRUE(strip.init());
    io->fail_transfer = true;
    EXPECT_FALSE(strip.show());
    // One LED makes the 24 bytes named in the message.
    EXPECT_NE(log.str().find("spidev:/dev/spidev1.0 send 24 bytes failed: Input/output error"),
              std::string::npos)
        << log.str();
}

TEST_F(WS2812StripSpiTest, DestroyingTheStripClosesTheNode) {
    {
        WS2812StripSpi strip("/dev/spidev1.0", 1, 0.0F, io);
        ASSERT_TRUE(strip.init());
        EXPECT_EQ(io->open_count, 1);
    }
    // The fixture shares ownership of the fake, so it outlives the strip and can still be asked
    // whether the node was closed.
    EXPECT_EQ(io->open_count, 0);
}

}  // namespace
