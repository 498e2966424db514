#include "usb_screen/ui_usb_screen_app_default.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_jpeg.h"
#include "test_support/sandbox.h"
#include "usb_screen/usb_screen_frame.h"

namespace {

class UsbScreenSource : public ::testing::Test {
  protected:
    void SetUp() override { app.init("debug", "console", ""); }

    void host_writes(const std::vector<std::uint8_t>& jpeg) {
        test_support::write_file(test_support::in_root(UIUSBScreenAppDefault::frame_file),
                                 std::string(jpeg.begin(), jpeg.end()));
    }

    // The colour of the preview's first pixel, as its two bytes.
    std::pair<int, int> first_pixel() const { return {frame[0], frame[1]}; }

    UIUSBScreenAppDefault app;
    std::vector<std::uint8_t> frame;
};

TEST_F(UsbScreenSource, AnswersMinusOneUntilThereIsAFrameToRead) {
    EXPECT_FALSE(app.probe());
    EXPECT_EQ(app.run(), -1);
    ASSERT_TRUE(app.init(std::ref(frame)));
    EXPECT_TRUE(app.probe());
    EXPECT_EQ(frame.size(), usb_screen_frame_size);
    EXPECT_EQ(app.run(), -1);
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
    EXPECT_EQ(first_pixel(), std::make_pair(0x00, 0xF8));
    host_writes(blue);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(first_pixel(), std::make_pair(0x1F, 0x00));
}

TEST_F(UsbScreenSource, TakesOnlyAFrameBufferAndKeepsALargerOne) {
    EXPECT_THROW(app.init(std::any(42)), std::bad_any_cast);
    EXPECT_THROW(app.init(std::any()), std::bad_any_cast);
    frame.assign(200000, 0x11);
    ASSERT_TRUE(app.init(std::ref(frame)));
    EXPECT_EQ(frame.size(), 200000u);
    host_writes(make_flat_jpeg(320, 172, 255, 255, 255));
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(frame[usb_screen_frame_size - 1], 0xFF);
    EXPECT_EQ(frame[usb_screen_frame_size], 0x11);
}

}  // namespace
