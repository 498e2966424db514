/*
 * Feeds the decoder JPEGs made in memory and checks the size and colours that come out, which
 * frames are refused and with what text, and that a decoder still works after a refusal. The
 * PreviewFrame cases need no JPEG: they hand write_preview_frame pictures built by hand and
 * compare the RGB565 bytes.
 */
#include "usb_screen/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_jpeg.h"
#include "usb_screen/usb_screen_frame.h"

namespace {

// The factor doubles until both sides fit or it reaches 8. 1280 x 720 halved is 640 x 360, still
// too high, so it goes on to 4 and gives 320 x 180; 5120 x 2752 needs the full 8. Smaller pictures
// are never enlarged.
TEST(JpegDecoder, ScalesByPowersOfTwoIntoTheBound) {
    struct Case {
        unsigned width, height, decoded_width, decoded_height;
    } cases[] = {
        {1920, 1080, 480, 270}, {1280, 720, 320, 180}, {640, 344, 640, 344},
        {320, 172, 320, 172},   {100, 50, 100, 50},    {5120, 2752, 640, 344},
    };
    JpegDecoder decoder;
    for (const auto& c : cases) {
        auto jpeg = make_flat_jpeg(c.width, c.height, 10, 200, 30);
        auto picture = decoder.decode(jpeg.data(), jpeg.size());
        EXPECT_EQ(picture.width, c.decoded_width) << c.width << "x" << c.height;
        EXPECT_EQ(picture.height, c.decoded_height) << c.width << "x" << c.height;
        EXPECT_EQ(picture.rgb.size(), std::size_t{c.decoded_width} * c.decoded_height * 3);
    }
}

TEST(JpegDecoder, GreyscaleAndProgressiveFramesArriveAsRgb) {
    JpegDecoder decoder;
    auto grey = make_jpeg(64, 32, 1, [](unsigned, unsigned) { return std::vector<std::uint8_t>{128}; });
    auto picture = decoder.decode(grey.data(), grey.size());
    ASSERT_EQ(picture.rgb.size(), 64u * 32 * 3);
    // JPEG is lossy, so colours are compared with a tolerance of 2.
    for (std::uint8_t value : picture.rgb) EXPECT_NEAR(value, 128, 2);

    auto progressive = make_jpeg(
        800, 600, 3,
        [](unsigned, unsigned) {
            return std::vector<std::uint8_t>{0, 0, 255};
        },
        true);
    picture = decoder.decode(progressive.data(), progressive.size());
    // 600 rows are over the height bound, so the frame is halved to 400 x 300.
    EXPECT_EQ(picture.width, 400u);
    EXPECT_NEAR(picture.rgb[2], 255, 2);
}

// The frame with its start-of-frame marker's height and width replaced.
std::vector<std::uint8_t> with_declared_size(std::vector<std::uint8_t> jpeg, unsigned width,
                                             unsigned height) {
    // Counted from the marker's 0xFF, two bytes of marker, two of length and one of precision come
    // before the height, then the width. Stopping at i + 9 keeps the last write, at i + 8, inside
    // the vector.
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Both sizes are stored high byte first: a height of 2752 becomes 0x0A, 0xC0.
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no start-of-frame marker";
    return jpeg;
}

// One decoder takes all the frames, with a good one after each bad one. This holds because
// FrameScope aborts the decompressor even when an exception leaves decode.
TEST(JpegDecoder, RefusesBadFramesAndDecodesTheNextGoodOne) {
    auto good = make_flat_jpeg(320, 172, 255, 0, 0);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> garbage(4096, 0x5A);
    // 65000 x 65000 is too large even at an eighth, 8125 x 8125. 5120 x 2752 passes the size check
    // but needs 640 * 344 = 220160 blocks per component, where the 320 x 172 frame holds 40 * 22 =
    // 880, so its coded data runs out.
    std::vector<std::uint8_t> cases[] = {
        with_declared_size(good, 65000, 65000),
        with_declared_size(good, 5121, 100),
        with_declared_size(good, 100, 2753),
        with_declared_size(good, 5120, 2752),
        with_declared_size(make_jpeg(
                               64, 64, 3,
                               [](unsigned, unsigned) {
                                   return std::vector<std::uint8_t>{1, 2, 3};
                               },
                               true),
                           5120, 2752),
        truncated,
        garbage,
        {},
    };
    JpegDecoder decoder;
    for (const auto& bad : cases) {
        EXPECT_THROW(decoder.decode(bad.data(), bad.size()), JpegDecodeException) << bad.size();
        auto picture = decoder.decode(good.data(), good.size());
        EXPECT_EQ(picture.width, 320u);
    }
}

// Neither warning is among those in picture_data_lost, so emit_message hands it to libjpeg's own
// handler and decoding goes on.
TEST(JpegDecoder, KeepsAFrameWhoseWarningsLoseNoPictureData) {
    const auto blue = make_flat_jpeg(320, 172, 0, 0, 255);
    JpegDecoder decoder;
    for (const auto& frame : {with_jfif_revision_2(blue), with_stray_bytes(blue)}) {
        auto picture = decoder.decode(frame.data(), frame.size());
        ASSERT_EQ(picture.width, 320u);
        EXPECT_NEAR(picture.rgb[2], 255, 2);
    }
}

// The refusal names what libjpeg found when it found it.
TEST(JpegDecoder, RefusesAFrameWhosePictureDataIsLostWithTheWarningsText) {
    const auto good = make_flat_jpeg(320, 172, 0, 0, 255);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    auto cut_to_end_marker = truncated;
    // With an end-of-image marker after the cut, libjpeg meets a marker inside the scan instead of
    // the end of the input, and so gives a different warning.
    cut_to_end_marker.push_back(0xFF);
    cut_to_end_marker.push_back(0xD9);
    const struct {
        std::vector<std::uint8_t> frame;
        std::string message;
    } cases[] = {
        {truncated, "Premature end of JPEG file"},
        {cut_to_end_marker, "Corrupt JPEG data: premature end of data segment"},
    };
    JpegDecoder decoder;
    for (const auto& c : cases) {
        try {
            decoder.decode(c.frame.data(), c.frame.size());
            // Reached only when decode returns without throwing.
            ADD_FAILURE() << c.message << ": decoded";
        } catch (const JpegDecodeException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(JpegDecoder, RefusesAFrameWhenAScanPastTheBoundStarts) {
    JpegDecoder decoder;
    // limit_scans refuses only counts above the bound, so a frame of exactly max_scans has to
    // decode.
    auto at_bound = make_scan_bomb(320, 172, JpegDecoder::max_scans);
    EXPECT_EQ(decoder.decode(at_bound.data(), at_bound.size()).width, 320u);

    const std::string refusal =
        "JPEG of more than " + std::to_string(JpegDecoder::max_scans) + " scans is refused";
    auto past_bound = make_scan_bomb(320, 172, JpegDecoder::max_scans + 1);
    // Cut off within its last scans: a decoder that read them would find the frame truncated instead.
    auto bomb = make_scan_bomb(320, 172, 3500);
    bomb.erase(bomb.end() - 7, bomb.end());
    for (const auto& frame : {past_bound, bomb}) {
        try {
            decoder.decode(frame.data(), frame.size());
            ADD_FAILURE() << frame.size() << " bytes decoded";
        } catch (const JpegDecodeException& error) {
            EXPECT_EQ(std::string(error.what()), refusal);
        }
    }
    // A progressive colour frame with libjpeg's standard scan script has several scans too, and
    // the bound must leave room for them.
    auto progressive = make_jpeg(
        320, 172, 3,
        [](unsigned, unsigned) {
            return std::vector<std::uint8_t>{0, 0, 255};
        },
        true);
    EXPECT_EQ(decoder.decode(progressive.data(), progressive.size()).width, 320u);
}

// Each pixel of the 4 x 1 picture covers 320 / 4 = 80 columns, and its single row fills all 172
// rows, so the first and last rows must match.
TEST(PreviewFrame, WritesRgb565LittleEndianAndRepeatsPixelsOfASmallPicture) {
    JpegDecoder::Picture picture{4, 1, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};
    // The two extra bytes show whether anything is written past the end of the frame.
    std::vector<std::uint8_t> frame(usb_screen_frame_size + 2, 0xAA);
    write_preview_frame(picture, frame.data());
    // Red 255 keeps 5 bits, 31 << 11 = 0xF800, stored as 0x00, 0xF8; green keeps 6 bits, 63 << 5 =
    // 0x07E0.
    const std::uint8_t expected[4][2] = {{0x00, 0xF8}, {0xE0, 0x07}, {0x1F, 0x00}, {0xFF, 0xFF}};
    for (unsigned y : {0u, 171u}) {
        for (unsigned x = 0; x < 320; ++x) {
            const std::uint8_t* pixel = &frame[(y * 320 + x) * 2];
            EXPECT_EQ(pixel[0], expected[x / 80][0]) << x << "," << y;
            EXPECT_EQ(pixel[1], expected[x / 80][1]) << x << "," << y;
        }
    }
    EXPECT_EQ(frame[usb_screen_frame_size], 0xAA);
}

TEST(PreviewFrame, ResamplesByNearestNeighbour) {
    // 640 x 344: each output pixel takes the decoded pixel at twice its coordinates.
    JpegDecoder::Picture picture{640, 344, std::vector<std::uint8_t>(640u * 344 * 3)};
    // Red is set only where both coordinates are even, so sampling any odd row or column would
    // bring in black.
    for (unsigned y = 0; y < 344; ++y)
        for (unsigned x = 0; x < 640; ++x)
            picture.rgb[(y * 640 + x) * 3] = (x % 2 == 0 && y % 2 == 0) ? 255 : 0;
    std::vector<std::uint8_t> frame(usb_screen_frame_size);
    write_preview_frame(picture, frame.data());
    // The counter i follows the byte offset: even offsets hold the low byte of 0xF800 and odd ones
    // the high byte.
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [i = 0](std::uint8_t byte) mutable {
        return byte == ((i++ % 2) ? 0xF8 : 0x00);
    }));
}

}  // namespace
