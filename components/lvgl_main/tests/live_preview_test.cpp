/*
 * Drives the live preview window through its own widgets: a fixture builds the window, sends LVGL
 * events to its children, runs its tick and then reads hidden flags and image descriptors. The
 * views are found by their child index, so a change in the window's layout has to be followed in
 * the fixture's accessors. The tests cover the HDMI and USB views with a picture, the no-signal
 * view without one, and the preview image. A listener on the sleep socket records the messages
 * that entering and leaving the HDMI view cause.
 */
#include "lvgl_main/windows/lvgl_window_live_preview.h"

#include <gtest/gtest.h>

#include <optional>

#include "ax_sim/control.h"
#include "ax_sys_api.h"
#include "lvgl_main/pictures/builtin_previews.h"
#include "test_jpeg.h"
#include "test_support/eventually.h"
#include "test_support/new_process.h"
#include "test_support/unix_stream_listener.h"
#include "tools/fixed_path.h"
#include "window_rig.h"

namespace {

using namespace std::chrono_literals;

// The members are built before SetUp runs, so the sleep socket is already listening when the
// window is created. The rig is declared first and therefore destroyed last, after everything that
// may hold LVGL objects.
class LivePreview : public ::testing::Test {
  protected:
    void SetUp() override {
        // The frame reader and the window come after AX_SYS_Init, and a failed assertion here ends
        // SetUp before either is touched.
        ASSERT_EQ(AX_SYS_Init(), 0);
        AXFrameReader::instance().init("error", "console", "");
        LvglWindowLivePreview::InitReso reso{
            logger, std::make_shared<StatusBar>(logger, &status, &ui_state), {}};
        window = std::make_unique<LvglWindowLivePreview>(reso);
        // The widgets must exist before the window is resumed, and the accessors below look them
        // up on the active screen.
        window->create();
        window->resume({});
    }
    void TearDown() override {
        // The window goes while the AX system is still up, in the reverse of the order in SetUp.
        window.reset();
        AX_SYS_Deinit();
    }

    // The returned code is the one from the window's tick, taken before the rig steps, so a test
    // sees what this very tick decided.
    int step() {
        const int code = window->tick().code;
        rig.step();
        return code;
    }
    // Steps, at the UI loop's pace, until the frame reader has a frame for the window.
    bool step_until_shown(lv_obj_t* view) {
        // The flag is looked at before each step, so a view that is already shown costs no tick.
        // The result is false when the view is still hidden once the helper gives up.
        return test_support::eventually([&] {
            if (!lv_obj_has_flag(view, LV_OBJ_FLAG_HIDDEN)) return true;
            step();
            std::this_thread::sleep_for(40ms);
            return false;
        });
    }
    // The window's root is the screen's first child. Under it the order is content, no-signal
    // view, HDMI view, USB view, at indexes 0 to 3.
    lv_obj_t* root() { return lv_obj_get_child(lv_screen_active(), 0); }
    lv_obj_t* content() { return lv_obj_get_child(root(), 0); }
    // -2: the HDMI button, -1: the USB button.
    lv_obj_t* button(int i) { return lv_obj_get_child(content(), i); }
    lv_obj_t* nosignal_view() { return lv_obj_get_child(root(), 1); }
    lv_obj_t* hdmi_view() { return lv_obj_get_child(root(), 2); }
    lv_obj_t* usb_view() { return lv_obj_get_child(root(), 3); }
    // The event is sent straight to the object, so its handlers have run by the time this returns
    // and no step is needed in between.
    void click(lv_obj_t* obj) { lv_obj_send_event(obj, LV_EVENT_CLICKED, nullptr); }

    window_rig::Rig rig;
    std::shared_ptr<window_rig::TestLogger> logger = std::make_shared<window_rig::TestLogger>();
    GuardedBasicStatus status;
    GuardedJsonState ui_state;
    // Held in an optional so that one test can close the listener early and leave the path to its
    // child process.
    std::optional<test_support::UnixStreamListener> sleep_socket{
        std::in_place, tools::fixed_path("/run/kvm/kvm_sleep_sock")};
    std::unique_ptr<LvglWindowLivePreview> window;
};

// The view must stay hidden for two ticks and appear on the third, hence the check between the
// steps. Clicking it hides it again, and only then are both socket messages, 0x03 and 0x02,
// expected in that order.
TEST_F(LivePreview, WithoutFramesTheThirdStepShowsNoSignalAndBackReleasesTheToken) {
    click(button(-2));
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(lv_obj_has_flag(nosignal_view(), LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(step(), 0);
    EXPECT_FALSE(lv_obj_has_flag(nosignal_view(), LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(lv_obj_has_flag(hdmi_view(), LV_OBJ_FLAG_HIDDEN));
    click(nosignal_view());
    EXPECT_TRUE(lv_obj_has_flag(nosignal_view(), LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(sleep_socket->wait_for(2, test_support::patience), (std::vector<std::string>{"\x03", "\x02"}));
}

TEST_F(LivePreview, WithoutItsPictureSetItsPreviewIsItsOwnSketch) {
    EXPECT_EQ(window->preview().image(), builtin_preview("livepreview_p1_c0"));
}

// The capture pipeline while it is in scope: the cases after it find no frames again.
class CapturePipeline {
  public:
    CapturePipeline() : result_(ax_sim::bring_up_pipeline({})) {}
    // A failed bring-up is not torn down. Copying is deleted because a second copy would tear the
    // same pipeline down again.
    ~CapturePipeline() {
        if (result_ == 0) {
            EXPECT_EQ(ax_sim::tear_down_pipeline(), 0);
        }
    }
    CapturePipeline(const CapturePipeline&) = delete;
    CapturePipeline& operator=(const CapturePipeline&) = delete;
    int32_t result() const { return result_; }

  private:
    int32_t result_;
};

// The pipeline is local to the test body, so it comes down before TearDown destroys the window and
// shuts the AX system.
TEST_F(LivePreview, TheHdmiViewShowsTheCapturedFrameAndALongPressLeaves) {
    const CapturePipeline pipeline;
    ASSERT_EQ(pipeline.result(), 0);
    click(button(-2));
    ASSERT_TRUE(step_until_shown(hdmi_view()));
    lv_obj_t* image = lv_obj_get_child(hdmi_view(), 0);
    const auto* shown = static_cast<const lv_image_dsc_t*>(lv_image_get_src(image));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->header.magic, LV_IMAGE_HEADER_MAGIC);
    EXPECT_EQ(shown->header.cf, LV_COLOR_FORMAT_RGB565);
    EXPECT_EQ(shown->header.w, 320);
    EXPECT_EQ(shown->header.h, 172);
    EXPECT_EQ(shown->header.stride, 0);
    // 320 x 172 pixels at 2 bytes each for RGB565 are 110080 bytes.
    EXPECT_EQ(shown->data_size, 110080u);
    rig.write_png("live_preview_hdmi");

    // The long press goes to the image inside the view, not to the view itself. The leave code is
    // then read from the next tick.
    lv_obj_send_event(image, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_EQ(step(), WindowStatus::leave);
    window->pause();
    EXPECT_EQ(sleep_socket->wait_for(2, test_support::patience), (std::vector<std::string>{"\x03", "\x02"}));
    // Leaving must not stick: after a pause and a resume, the next tick reports 0 again.
    window->resume({});
    EXPECT_EQ(step(), 0);
}

TEST_F(LivePreview, AUsbSourceThatCannotStartShowsNoSignal) {
    // No log file is set up in a new process, so the source's file logger cannot be made; the file sink of
    // a process that had one stays. The new process listens on the sleep socket's path itself.
    sleep_socket.reset();
    // The checks run in the new process, on its own copy of the fixture. The no-signal view is
    // expected right after the click, without the three steps the HDMI case takes.
    test_support::in_new_process([&] {
        click(button(-1));
        EXPECT_NE(logger->text().find("Failed to initialize USB display"), std::string::npos)
            << logger->text();
        EXPECT_FALSE(lv_obj_has_flag(nosignal_view(), LV_OBJ_FLAG_HIDDEN));
        EXPECT_EQ(step(), 0);
        click(nosignal_view());
        EXPECT_TRUE(lv_obj_has_flag(nosignal_view(), LV_OBJ_FLAG_HIDDEN));
    });
}

TEST_F(LivePreview, TheUsbViewShowsTheHostsPicture) {
    // The log file is set before the click because the USB source makes its file logger when it
    // starts.
    LogSinkSettings::set(test_support::in_root("/var/log/corvane/lumeno.log").string(), 1 << 20, 1);
    // The picture has twice the 320 x 172 size in each direction and is plain blue.
    auto jpeg = make_flat_jpeg(640, 344, 0, 0, 255);
    test_support::write_file(test_support::in_root(UIUSBScreenAppDefault::frame_file),
                             std::string(jpeg.begin(), jpeg.end()));
    click(button(-1));
    EXPECT_EQ(step(), 0);
    EXPECT_FALSE(lv_obj_has_flag(usb_view(), LV_OBJ_FLAG_HIDDEN));
    const auto* shown = static_cast<const lv_image_dsc_t*>(lv_image_get_src(lv_obj_get_child(usb_view(), 0)));
    ASSERT_NE(shown, nullptr);
    // Pure blue is 0x001F in RGB565, stored low byte first as 0x1F, 0x00.
    EXPECT_EQ(shown->data[0], 0x1F);
    EXPECT_EQ(shown->data[1], 0x00);
    click(usb_view());
    EXPECT_TRUE(lv_obj_has_flag(usb_view(), LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(lv_obj_has_flag(content(), LV_OBJ_FLAG_HIDDEN));
}

}  // namespace
