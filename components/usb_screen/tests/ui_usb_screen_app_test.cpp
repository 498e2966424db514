/*
 * Plays the host by writing JPEGs to the frame file under the sandbox root, calls run, and judges
 * the outcome by its return value and the first pixel of the buffer given to init. Since run
 * answers 0 for good and bad frames alike, the pixel and the log are what tell a shown frame from
 * a refused one.
 */
#include "usb_screen/ui_usb_screen_app_default.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_jpeg.h"
#include "test_support/log_lines.h"
#include "test_support/sandbox.h"
#include "usb_screen/usb_screen_frame.h"

namespace {

class UsbScreenSource : public ::testing::Test {
  protected:
    // The debug level lets run's warnings through to the sink that one case adds; the fallback in
    // get_logger logs only errors.
    void SetUp() override { app.init("debug", "console", ""); }

    void host_writes(const std::vector<std::uint8_t>& jpeg) {
        test_support::write_file(test_support::in_root(UIUSBScreenAppDefault::frame_file),
                                 std::string(jpeg.begin(), jpeg.end()));
    }

    // The colour of the preview's first pixel, as its two bytes.
    std::pair<int, int> first_pixel() const { return {frame[0], frame[1]}; }

    UIUSBScreenAppDefault app;
    // After init the app holds a pointer into this vector, so a case may resize it only before
    // that.
    std::vector<std::uint8_t> frame;
};

TEST_F(UsbScreenSource, AnswersMinusOneUntilThereIsAFrameToRead) {
    EXPECT_FALSE(app.probe());
    EXPECT_EQ(app.run(), -1);
    ASSERT_TRUE(app.init(std::ref(frame)));
    EXPECT_TRUE(app.probe());
    EXPECT_EQ(frame.size(), usb_screen_frame_size);
    EXPECT_EQ(app.run(), -1);
    // The file now exists but holds nothing, so run reads 0 bytes and stops before decoding.
    host_writes({});
    EXPECT_EQ(app.run(), -1);
}

TEST_F(UsbScreenSource, ConvertsEachFrameAndKeepsTheLastGoodOneOverABadOne) {
    ASSERT_TRUE(app.init(std::ref(frame)));
    host_writes(make_flat_jpeg(1920, 1080, 255, 0, 0));
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(first_pixel(), std::make_pair(0x00, 0xF8));
    auto blue = make_flat_jpeg(320, 172, 0, 0, 255);
    host_writes(std::vector<std::uint8_t>(blue.begin(), blue.begin() + 300));
    EXPECT_EQ(app.run(), 0);
    // Still red: the cut frame failed in decode, before write_preview_frame was reached.
    EXPECT_EQ(first_pixel(), std::make_pair(0x00, 0xF8));
    host_writes(blue);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(first_pixel(), std::make_pair(0x1F, 0x00));
}

// A frame libjpeg decodes whole shows despite its warnings; one with picture data lost or one of too many
// scans keeps the last picture and logs why.
TEST_F(UsbScreenSource, ShowsWhatLibjpegDecodesWholeAndLogsWhyAFrameIsRefused) {
    auto sink = std::make_shared<test_support::LogLines>();
    app.get_logger()->sinks().push_back(sink);
    ASSERT_TRUE(app.init(std::ref(frame)));
    const auto red = make_flat_jpeg(320, 172, 255, 0, 0);
    const auto blue = make_flat_jpeg(320, 172, 0, 0, 255);
    const auto green = make_jpeg(
        320, 172, 3,
        [](unsigned, unsigned) {
            return std::vector<std::uint8_t>{0, 255, 0};
        },
        true);
    const std::string scan_refusal =
        "JPEG of more than " + std::to_string(JpegDecoder::max_scans) + " scans is refused";
    // The order of the rows matters. A refused frame is expected to show the colour of the row
    // before it: blue after the cut red frame, green after the scan bomb.
    const struct {
        std::vector<std::uint8_t> jpeg;
        std::pair<int, int> shown;
        std::string logged;
    } frames[] = {
        {with_jfif_revision_2(red), {0x00, 0xF8}, ""},
        {with_stray_bytes(blue), {0x1F, 0x00}, ""},
        {std::vector<std::uint8_t>(red.begin(), red.begin() + static_cast<long>(red.size() / 2)),
         {0x1F, 0x00},
         "Premature end of JPEG file"},
        {green, {0xE0, 0x07}, ""},
        {make_scan_bomb(640, 344, 3500), {0xE0, 0x07}, scan_refusal},
    };
    for (const auto& f : frames) {
        host_writes(f.jpeg);
        const auto logged_before = sink->lines().size();
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(first_pixel(), f.shown) << f.logged;
        const auto lines = sink->lines();
        if (f.logged.empty()) {
            EXPECT_EQ(lines.size(), logged_before);
        } else {
            ASSERT_EQ(lines.size(), logged_before + 1);
            // Matching from the bracket to the end of the line checks the whole message without
            // fixing the prefix before it.
            EXPECT_TRUE(lines.back().ends_with("] " + f.logged)) << lines.back();
        }
    }
}

// The failed calls must leave the app uninitialised; otherwise the later init would return early
// and never take the buffer.
TEST_F(UsbScreenSource, TakesOnlyAFrameBufferAndKeepsALargerOne) {
    EXPECT_THROW(app.init(std::any(42)), std::bad_any_cast);
    EXPECT_THROW(app.init(std::any()), std::bad_any_cast);
    frame.assign(200000, 0x11);
    ASSERT_TRUE(app.init(std::ref(frame)));
    EXPECT_EQ(frame.size(), 200000u);
    host_writes(make_flat_jpeg(320, 172, 255, 255, 255));
    EXPECT_EQ(app.run(), 0);
    // White is 0xFFFF, so the frame's last byte, at 110079, is 0xFF, while the one after it keeps
    // the caller's 0x11.
    EXPECT_EQ(frame[usb_screen_frame_size - 1], 0xFF);
    EXPECT_EQ(frame[usb_screen_frame_size], 0x11);
}

}  // namespace
