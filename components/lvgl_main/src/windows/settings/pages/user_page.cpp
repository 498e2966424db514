/*
 * Lends the screen to a Python script while its page is open. Opening the page sets
 * user_launch_ticks to 0, the update method counts it up, and user_launch pauses the display flush
 * and starts the script. A click anywhere on the page ends the loan: the list returns, the flush
 * resumes and the script is stopped. A negative tick count means that no launch is pending.
 */
#include <filesystem>
#include <string>

#include "help_icon.h"
#include "lvgl_main/app/display_flush.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"
#include "tools/fixed_path.h"
#include "tools/rollback_stack.h"
#include "vormand_lvgl_fonts.h"

namespace {

constexpr const char* script = "/root/draw.py";
// The page is drawn black on the first two ticks after opening; the script starts on the third.
constexpr int32_t launch_tick = 3;

}  // namespace

bool LvglWindowSettings::user_ui_init() {
    SettingsPageScheme scheme(*this);
    user_nav =
        scheme.nav_button({settings_help_icon(), "User", std::nullopt, std::nullopt}, on_user_nav_clicked);
    lv_obj_t* page = scheme.page_container();
    // There is no back button, so the page itself must take the click that leaves it.
    lv_obj_add_flag(page, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(page, on_user_page_clicked, LV_EVENT_CLICKED, this);

    lv_obj_t* message = lv_label_create(page);
    lv_obj_set_style_text_font(message, &vormand_font_18, 0);
    lv_obj_set_style_text_color(message, lv_color_white(), 0);
    // The label copies the text, so the temporary string may end with this statement.
    lv_label_set_text(message, (std::string(script) + "\nnot found or\npython code execution error").c_str());
    lv_obj_center(message);
    lv_obj_add_flag(message, LV_OBJ_FLAG_HIDDEN);

    lv_group_t* page_group = scheme.focus_group({page}, false);
    scheme.enter(user_nav, {page, page_group, {page, message}});
    return true;
}

bool LvglWindowSettings::user_sps_update() {
    SettingsPageView* view = shown_view(user_nav);
    if (!view) return false;
    lv_obj_t* message = view->widgets[1];
    // Opening sets 0; the next two updates make it 1 and 2 and return early, and the one that
    // makes it 3 launches.
    if (user_launch_ticks >= 0) {
        ++user_launch_ticks;
        if (user_launch_ticks < launch_tick) {
            user_reap();
            lv_obj_add_flag(message, LV_OBJ_FLAG_HIDDEN);
            return true;
        }
        user_launch();
    }
    user_reap();
    if (user_script_child.holds()) {
        lv_obj_add_flag(message, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_remove_flag(message, LV_OBJ_FLAG_HIDDEN);
    }
    return true;
}

// Hands the screen to the script: the flush stays paused while it runs and until the page is left; a
// script that cannot be started gives the screen back at once, with the message.
void LvglWindowSettings::user_launch() {
    // Cleared before anything can fail, so each opening makes one attempt.
    user_launch_ticks = -1;
    pause_display_flush();
    lv_obj_t* message = page_map[user_nav].views.front().widgets[1];
    // Runs on every early return below, so a failed start cannot leave the flush paused; dismiss()
    // cancels it once the script has started.
    RollbackStack undo([message] {
        lv_obj_remove_flag(message, LV_OBJ_FLAG_HIDDEN);
        resume_display_flush();
    });
    const std::string path = tools::fixed_path(script);
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as not found.
    if (!std::filesystem::exists(path, error)) {
        logger->get_logger()->debug("{} not found!", script);
        return;
    }
    // A script from an earlier opening that could not be stopped is still held, and a second one
    // is not started beside it.
    if (user_script_child.holds()) {
        logger->get_logger()->debug("{} exec failed!", script);
        return;
    }
    if (auto started = user_script_child.start({"python", path}); !started) {
        logger->get_logger()->debug("{} exec failed! {}", script, started.error());
        return;
    }
    undo.dismiss();
}

// Reaps an ended script once, so the holder never keeps its pid to signal later.
void LvglWindowSettings::user_reap() {
    if (!user_script_child.holds() || user_script_child.running()) return;
    logger->get_logger()->debug("{} ended with status {}", script,
                                user_script_child.last_status().value_or(0));
}

void LvglWindowSettings::user_stop() {
    if (!user_script_child.holds()) return;
    if (auto stopped = user_script_child.stop(); !stopped) {
        logger->get_logger()->warn("[{}] {}", __func__, stopped.error());
        return;
    }
    logger->get_logger()->debug("{} stopped", script);
}

void LvglWindowSettings::on_user_nav_clicked(lv_event_t* e) {
    auto* self = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    // A refused opening starts no countdown.
    if (SettingsPageScheme::open_page(*self, lv_event_get_current_target_obj(e))) self->user_launch_ticks = 0;
}

void LvglWindowSettings::on_user_page_clicked(lv_event_t* e) {
    static_cast<LvglWindowSettings*>(lv_event_get_user_data(e))->user_leave();
}

void LvglWindowSettings::user_leave() {
    const SettingsPageView& view = page_map[user_nav].views.front();
    SettingsPageScheme::leave_page(*this, view.page);
    // Also reached when no pause is in force, for example after a failed start or when the page is
    // left before the third tick.
    resume_display_flush();
    user_stop();
    lv_obj_add_flag(view.widgets[1], LV_OBJ_FLAG_HIDDEN);
    // Cancels a launch still being counted down.
    user_launch_ticks = -1;
}

bool LvglWindowSettings::user_page_shown() const {
    const auto found = page_map.find(user_nav);
    return found != page_map.end() && !found->second.views.empty() &&
           !lv_obj_has_flag(found->second.views.front().page, LV_OBJ_FLAG_HIDDEN);
}
