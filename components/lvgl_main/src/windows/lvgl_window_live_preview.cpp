/*
 * Shows live pictures from an HDMI or a USB source, chosen with two buttons on a selection screen.
 * Once a click has opened a source, tick() brings its frames into frame_buf and draws them, or
 * shows the no-signal view after enough misses in a row. With no source open, tick() serves the
 * overlays and the status bar instead. Both sources share frame_buf, frame_dsc and the no-signal
 * view, so back_to_selection() and pause() close whatever is open. Keypad groups change with the
 * views, so the keys act on what is shown.
 */
#include "lvgl_main/windows/lvgl_window_live_preview.h"

#include <algorithm>
#include <functional>

#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/group_owner.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/common/window_pictures.h"
#include "usb_screen/usb_screen_frame.h"
#include "vormand_lvgl_fonts.h"

namespace {

constexpr const char* picture_set = "livepreview_p1_c0";

// Relies on create_source_view() making the image the first child of its view.
lv_obj_t* image_of(lv_obj_t* view) {
    return view != nullptr ? lv_obj_get_child(view, 0) : nullptr;
}

}  // namespace

LvglWindowLivePreview::LvglWindowLivePreview(InitReso& reso)
    : logger(reso.logger), status_bar(reso.status_bar), overlays(reso.overlays) {}

LvglWindowLivePreview::~LvglWindowLivePreview() {
    // The widgets go first, since their labels point to the styles reset below.
    destroy();
    frame_token.reset();
    usb_source.reset();
    lv_style_reset(&text_style_small);
    lv_style_reset(&text_style_large);
}

lv_obj_t* LvglWindowLivePreview::create_source_button(const char* text, lv_align_t align,
                                                      lv_event_cb_t clicked) {
    lv_obj_t* button = lv_button_create(content);
    lv_obj_remove_style_all(button);
    lv_obj_set_size(button, 148, 91);
    lv_obj_set_style_bg_color(button, lv_color_make(54, 54, 54), 0);
    // USER_1 marks the selected button: on_select_focus() sets it and clear_selected_look()
    // removes it.
    lv_obj_set_style_bg_color(button, lv_color_make(146, 146, 146), LV_STATE_USER_1);
    lv_obj_set_style_bg_color(button, lv_color_make(146, 146, 146), LV_STATE_PRESSED);
    lv_obj_set_style_bg_opa(button, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(button, 33, 0);
    lv_obj_align(button, align, 0, 0);
    lv_group_add_obj(select_group, button);
    select_buttons.push_back(button);
    lv_obj_set_user_data(button, this);
    lv_obj_t* label = lv_label_create(button);
    lv_obj_add_style(label, &text_style_large, 0);
    // The text argument is a translation key, not the words shown.
    lv_label_set_text(label, i18n_get_text(text));
    lv_obj_center(label);
    lv_obj_add_event_cb(button, clicked, LV_EVENT_CLICKED, this);
    bubbler->add(button);
    return button;
}

lv_obj_t* LvglWindowLivePreview::create_source_view(lv_group_t* view_group) {
    lv_obj_t* view = create_black_panel(root, lv_pct(100), lv_pct(100));
    lv_obj_center(view);
    lv_obj_t* image = lv_image_create(view);
    lv_obj_set_size(image, lv_pct(100), lv_pct(100));
    lv_obj_set_style_bg_color(image, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(image, LV_OPA_COVER, 0);
    lv_obj_center(image);
    // LVGL images are not clickable by default. The image is what the group focuses, while the
    // click handler sits on the view around it.
    lv_obj_add_flag(image, LV_OBJ_FLAG_CLICKABLE);
    lv_group_add_obj(view_group, image);
    bubbler->add(image);
    // Stays hidden until a frame step reveals it.
    lv_obj_add_flag(view, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(view, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(view, on_back_clicked, LV_EVENT_CLICKED, this);
    bubbler->add(view);
    return view;
}

void LvglWindowLivePreview::create() {
    policy = std::make_shared<LvLivePreviewEventBubblePolicy>();
    bubbler = std::make_shared<LvEventBubbler>();
    bubbler->set_policy(policy);
    init_small_text_style(&text_style_small);
    lv_style_init(&text_style_large);
    lv_style_set_text_color(&text_style_large, lv_color_white());
    lv_style_set_text_font(&text_style_large, &vormand_font_35);

    root = create_window_screen(lv_screen_active());
    lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(root, on_long_press, LV_EVENT_LONG_PRESSED, this);
    for (const auto& overlay : overlays) overlay->init(root);

    content = create_window_screen(root);
    if (status_bar) status_bar->create(content);
    bubbler->add(content);
    lv_obj_t* desc = lv_label_create(content);
    lv_obj_add_style(desc, &text_style_small, 0);
    lv_label_set_text(desc, i18n_get_text("window.livepreview.desc"));
    lv_obj_align(desc, LV_ALIGN_TOP_LEFT, 10, 41);
    bubbler->add(desc);

    // Only the selection group needs to find its window again, for on_select_focus(). The other
    // two have no focus callback.
    select_group = create_owned_group(this);
    hdmi_group = lv_group_create();
    usb_group = lv_group_create();
    // Installed before the buttons exist, so focusing usb_btn below already gives it the selected
    // look.
    lv_group_set_focus_cb(select_group, on_select_focus);
    hdmi_btn = create_source_button("window.livepreview.selbtn.hdmi", LV_ALIGN_BOTTOM_LEFT, on_hdmi_clicked);
    usb_btn = create_source_button("window.livepreview.selbtn.usb", LV_ALIGN_BOTTOM_RIGHT, on_usb_clicked);
    lv_group_focus_obj(usb_btn);

    // The three views are created after content under the same root, so LVGL draws them on top and
    // opening a source need not hide content.
    nosignal_view = create_black_panel(root, lv_pct(100), lv_pct(100));
    lv_obj_center(nosignal_view);
    lv_obj_t* nosignal = lv_label_create(nosignal_view);
    lv_obj_add_style(nosignal, &text_style_small, 0);
    lv_label_set_text(nosignal, i18n_get_text("window.livepreview.nosignal.desc"));
    lv_obj_center(nosignal);
    lv_obj_add_flag(nosignal_view, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_flag(nosignal_view, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(nosignal_view, on_back_clicked, LV_EVENT_CLICKED, this);

    hdmi_view = create_source_view(hdmi_group);
    usb_view = create_source_view(usb_group);
}

void LvglWindowLivePreview::resume(const WindowPrevStatus&) {
    LvglInputManager::instance().reset_idle(true);
    lv_obj_remove_flag(root, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(content, LV_OBJ_FLAG_HIDDEN);
    // Each showing starts at the selection, whatever view was visible before.
    for (lv_obj_t* view : {hdmi_view, usb_view, nosignal_view}) lv_obj_add_flag(view, LV_OBJ_FLAG_HIDDEN);
    bind_all_input(select_group);
    miss_count = 0;
    leave = false;
}

WindowStatus LvglWindowLivePreview::tick() {
    if (!hdmi_on && !usb_on) {
        selection_step();
        if (status_bar) status_bar->update();
    } else if (hdmi_frame_step() || usb_frame_step()) {
        miss_count = 0;
    } else if (++miss_count >= misses_before_no_signal) {
        lv_obj_add_flag(hdmi_view, LV_OBJ_FLAG_HIDDEN);
        lv_obj_add_flag(usb_view, LV_OBJ_FLAG_HIDDEN);
        lv_obj_remove_flag(nosignal_view, LV_OBJ_FLAG_HIDDEN);
        // Held at the limit, so the count cannot overflow during a long loss of signal.
        miss_count = misses_before_no_signal;
    }
    return {leave ? WindowStatus::leave : WindowStatus::stay, ""};
}

void LvglWindowLivePreview::open_hdmi() {
    hdmi_on = true;
    lv_obj_t* image = image_of(hdmi_view);
    if (image == nullptr) return;
    bind_keypad(hdmi_group);
    lv_group_focus_obj(image);
    // hdmi_frame_step() delivers nothing without this token, which is kept until close_hdmi()
    // drops it.
    frame_token = AXFrameReader::instance().get_token_ptr();
}

bool LvglWindowLivePreview::hdmi_frame_step() {
    if (!hdmi_on) return false;
    LvglInputManager::instance().reset_idle(true);
    if (image_of(hdmi_view) == nullptr || !frame_token || !AXFrameReader::instance().copy_frame(frame_buf)) {
        return false;
    }
    // A short frame would be drawn past its end.
    if (frame_buf.size() < usb_screen_frame_size) return false;
    // The views change only once a full frame is there, so the selection stays visible until the
    // first frame or the miss limit.
    lv_obj_add_flag(nosignal_view, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(hdmi_view, LV_OBJ_FLAG_HIDDEN);
    show_frame(hdmi_view);
    return true;
}

void LvglWindowLivePreview::open_usb() {
    // Stays false until init succeeds, because usb_frame_step() calls usb_source->run() whenever
    // the flag is set.
    usb_on = false;
    usb_source = std::make_shared<UIUSBScreenAppDefault>();
    bool ready = false;
    // Runs inside LVGL's event dispatch: a logger that cannot be made is a failed start, not an exception.
    try {
        usb_source->init("error", "file", "");
        // The source receives a reference to frame_buf, not a copy, so this is the same buffer
        // that show_frame() draws.
        ready = usb_source->init(std::any(std::ref(frame_buf)));
    } catch (const std::exception& error) {
        logger->get_logger()->error("USB display: {}", error.what());
    }
    if (ready) {
        usb_on = true;
        if (lv_obj_t* image = image_of(usb_view)) {
            bind_keypad(usb_group);
            lv_group_focus_obj(image);
        }
        return;
    }
    logger->get_logger()->error("Failed to initialize USB display");
    // With usb_on still false, tick() carries on with the selection underneath, and the no-signal
    // view covers it until a click or resume() hides it.
    usb_source.reset();
    lv_obj_add_flag(usb_view, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(nosignal_view, LV_OBJ_FLAG_HIDDEN);
}

bool LvglWindowLivePreview::usb_frame_step() {
    if (!usb_on) return false;
    LvglInputManager::instance().reset_idle(true);
    lv_obj_add_flag(nosignal_view, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(usb_view, LV_OBJ_FLAG_HIDDEN);
    if (image_of(usb_view) == nullptr) return false;
    // Must come before show_frame(), which draws whatever the buffer holds at that moment.
    usb_source->run();
    show_frame(usb_view);
    return true;
}

void LvglWindowLivePreview::show_frame(lv_obj_t* view) {
    // LVGL keeps pointers to the descriptor and the pixels, so both are members that outlive this
    // call. Address and size are taken anew for each frame, because filling a vector can move its
    // storage.
    frame_dsc = lv_image_dsc_t{};
    frame_dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
    frame_dsc.header.cf = LV_COLOR_FORMAT_RGB565;
    frame_dsc.header.w = usb_screen_width;
    frame_dsc.header.h = usb_screen_height;
    frame_dsc.data_size = static_cast<uint32_t>(frame_buf.size());
    frame_dsc.data = frame_buf.data();
    // Setting the source again, even with the same address, makes LVGL redraw the image.
    lv_image_set_src(image_of(view), &frame_dsc);
}

void LvglWindowLivePreview::back_to_selection() {
    close_hdmi();
    close_usb();
    for (lv_obj_t* view : {hdmi_view, usb_view, nosignal_view}) lv_obj_add_flag(view, LV_OBJ_FLAG_HIDDEN);
    // Input is bound again here only if content was hidden; otherwise the close calls have already
    // given the keypad back to the selection.
    if (lv_obj_has_flag(content, LV_OBJ_FLAG_HIDDEN)) {
        lv_obj_remove_flag(content, LV_OBJ_FLAG_HIDDEN);
        bind_encoder_and_keypad(select_group);
    }
    // close_hdmi() leaves the focus on the HDMI button, so the default choice, USB, is restored
    // here.
    if (lv_group_get_focused(select_group) != usb_btn) lv_group_focus_obj(usb_btn);
    // Moving the focus marks the button through on_select_focus(), so the marks are cleared last.
    clear_selected_look();
}

void LvglWindowLivePreview::selection_step() {
    auto& input = LvglInputManager::instance();
    for (const auto& overlay : overlays) {
        if (overlay->poll(input.last_input_ms())) {
            lv_obj_add_flag(content, LV_OBJ_FLAG_HIDDEN);
            overlay->update();
            return;
        }
    }
    // No overlay is due any more, so the selection returns and takes both devices back.
    if (lv_obj_has_flag(content, LV_OBJ_FLAG_HIDDEN)) {
        lv_obj_remove_flag(content, LV_OBJ_FLAG_HIDDEN);
        bind_encoder_and_keypad(select_group);
    }
    // After a spell without input the selection returns to its resting state, with USB focused and
    // no button marked.
    if (input.idle_for(2000)) {
        if (lv_group_get_focused(select_group) != usb_btn) lv_group_focus_obj(usb_btn);
        clear_selected_look();
    }
}

void LvglWindowLivePreview::close_hdmi() {
    if (!hdmi_on) return;
    hdmi_on = false;
    // The buffer is shared, so without this a source opened next could briefly show the last HDMI
    // picture.
    std::fill(frame_buf.begin(), frame_buf.end(), 0);
    bind_keypad(select_group);
    lv_group_focus_obj(hdmi_btn);
    frame_token.reset();
}

void LvglWindowLivePreview::close_usb() {
    if (!usb_on) return;
    // The source holds a reference to frame_buf, so it is let go before the buffer is cleared.
    usb_source.reset();
    usb_on = false;
    std::fill(frame_buf.begin(), frame_buf.end(), 0);
    bind_keypad(select_group);
    lv_group_focus_obj(usb_btn);
}

void LvglWindowLivePreview::clear_selected_look() {
    // Clears the pressed state too, as it has the same colour as the selected look.
    for (lv_obj_t* button : select_buttons) lv_obj_remove_state(button, LV_STATE_USER_1 | LV_STATE_PRESSED);
}

void LvglWindowLivePreview::pause() {
    // Both close calls bind the keypad to the selection group, so unbinding all input has to come
    // last.
    close_hdmi();
    close_usb();
    if (root) lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
    bind_all_input(nullptr);
}

void LvglWindowLivePreview::destroy() {
    if (!root) return;
    if (status_bar) status_bar->reset();
    lv_obj_delete(root);
    root = nullptr;
    for (lv_group_t** group : {&select_group, &hdmi_group, &usb_group}) {
        delete_owned_group(*group);
        *group = nullptr;
    }
    // The buttons were deleted with root. Left in the list, they would be dead pointers, and
    // create() would append new ones behind them.
    select_buttons.clear();
}

WindowPreview LvglWindowLivePreview::preview() {
    return WindowPictures::of(picture_set, *logger).preview();
}

std::vector<WindowPreview> LvglWindowLivePreview::anims() {
    return WindowPictures::of(picture_set, *logger).anims();
}

void LvglWindowLivePreview::on_long_press(lv_event_t* e) {
    static_cast<LvglWindowLivePreview*>(lv_event_get_user_data(e))->leave = true;
}

void LvglWindowLivePreview::on_hdmi_clicked(lv_event_t* e) {
    auto* self = static_cast<LvglWindowLivePreview*>(lv_event_get_user_data(e));
    // LVGL also sends a click when a long press is released, so a window about to close must not
    // open a source.
    if (!self->leave) self->open_hdmi();
}

void LvglWindowLivePreview::on_usb_clicked(lv_event_t* e) {
    auto* self = static_cast<LvglWindowLivePreview*>(lv_event_get_user_data(e));
    if (!self->leave) self->open_usb();
}

void LvglWindowLivePreview::on_back_clicked(lv_event_t* e) {
    static_cast<LvglWindowLivePreview*>(lv_event_get_user_data(e))->back_to_selection();
}

void LvglWindowLivePreview::on_select_focus(lv_group_t* g) {
    auto* self = group_owner<LvglWindowLivePreview>(g);
    if (self == nullptr) return;
    // Clearing both buttons first keeps the mark on one at a time.
    self->clear_selected_look();
    if (lv_obj_t* focused = lv_group_get_focused(g)) lv_obj_add_state(focused, LV_STATE_USER_1);
}
