/*
 * Runs one user app at a time as a Python child process, driven by a state machine. Default waits
 * for a window, Waiting shows the app list, Loading shows the app's details for a number of ticks,
 * and Running hands over input and display and starts the script. An exit event leads from Loading
 * or Running back to Waiting, whose entry() undoes whatever the other states did. The states share
 * the window pointer, the child process and the loading counter.
 */
#include "lvgl_main/windows/userapp/user_app_state.h"

#include <filesystem>

#include <spdlog/spdlog.h>

#include "lvgl_main/app/display_flush.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/userapp/lvgl_window_user_app.h"
#include "show_object.h"
#include "tools/child_process.h"

namespace {

// Not owned. It is null until set_window() supplies a window, so the helpers that use it check it
// first.
LvglWindowUserAPP* current_window = nullptr;
// The running app. Its destructor at process exit kills and reaps an app still held.
ChildProcess app_process;

}  // namespace

FSM_INITIAL_STATE(UserAppState, UserAppStateDefault)

int UserAppState::loading_counter = 0;

void UserAppState::set_window(LvglWindowUserAPP* window) {
    current_window = window;
}

LvglWindowUserAPP* UserAppState::window() {
    return current_window;
}

// Only switches the current state: no exit() or entry() runs, so a running app, the input and the
// display stay as they are.
void UserAppState::set_default() {
    set_initial_state();
}

pid_t UserAppState::app_pid() {
    return app_process.pid();
}

// The pointer leads into local_apps, so it must not be kept across changes to that container;
// callers look it up afresh each time.
const LvglWindowUserAPP::LocalAppEntry* UserAppState::selected_app() {
    LvglWindowUserAPP* w = current_window;
    if (!w || w->selected_app.empty()) return nullptr;
    const auto found = w->local_apps.find(w->selected_app);
    return found == w->local_apps.end() ? nullptr : &found->second;
}

void UserAppState::show_list() {
    LvglWindowUserAPP* w = current_window;
    if (!w) return;
    show(w->run_view, false);
    show(w->list_page, true);
    bind_encoder_and_keypad(w->list_group);
}

// Waiting also calls this when no app was started, hence the early return. A failed stop is only
// logged, and start_app() refuses to start another app while the process is still held.
void UserAppState::kill_app() {
    if (!app_process.holds()) return;
    if (auto stopped = app_process.stop(); !stopped)
        spdlog::error("stopping the app failed: {}", stopped.error());
}

void UserAppState::take_input_and_display() {
    LvglWindowUserAPP* w = current_window;
    if (!w) return;
    const auto* app = selected_app();
    if (app && app->info.interaction_requires_user_input) LvglInputManager::instance().disable_input();
    pause_display_flush();
}

// Looks the app up again rather than remembering what was taken, so the selection and its entry
// must stay unchanged while the app runs, or input is not enabled again. Calls need not pair with
// take_input_and_display(): Waiting makes one on each entry, and Running makes one on each tick
// after the app has ended.
void UserAppState::give_back_input_and_display() {
    LvglWindowUserAPP* w = current_window;
    if (!w) return;
    const auto* app = selected_app();
    if (app && app->info.interaction_requires_user_input) LvglInputManager::instance().enable_input();
    resume_display_flush();
}

void UserAppState::show_loading() {
    LvglWindowUserAPP* w = current_window;
    if (!w) return;
    if (const auto* app = selected_app()) {
        const UserAppInfo& info = app->info;
        // Name and version appear only together, as do author and email below. A label left out
        // stays hidden because hide_run_box() hid it earlier.
        if (!info.application_name.empty() && !info.application_version.empty()) {
            lv_label_set_text_fmt(w->name_text, "%s %s", info.application_name.c_str(),
                                  info.application_version.c_str());
            show(w->name_text, true);
        }
        if (!info.author_name.empty() && !info.author_email.empty()) {
            lv_label_set_text(w->author_text, info.author_name.c_str());
            lv_label_set_text(w->email_text, info.author_email.c_str());
            show(w->author_text, true);
            show(w->email_text, true);
        }
    }
    show(w->loading_text, true);
    show(w->exit_text, false);
    show(w->run_box, true);
}

void UserAppState::start_app() {
    LvglWindowUserAPP* w = current_window;
    if (!w || app_process.holds()) return;
    const auto* app = selected_app();
    if (!app) return;
    const std::string script = fmt::format("{}/main.py", app->path);
    std::error_code error;
    // Returning here leaves no process held, so the next tick in Running finds no app, gives input
    // and display back and shows the exit text. A failed start that holds no process ends the same
    // way.
    if (!std::filesystem::exists(script, error)) return;
    auto started = app_process.start({"python3", script});
    if (!started) {
        spdlog::error("posix_spawnp failed: {}", started.error());
        return;
    }
    spdlog::info("Spawned Python PID: {}, {}", *started, script);
}

bool UserAppState::app_running() {
    return app_process.holds() && app_process.running();
}

void UserAppState::hide_run_box() {
    LvglWindowUserAPP* w = current_window;
    if (!w) return;
    // Each label is hidden on its own, not just the box, so that an app without author details
    // does not show those of the app before it.
    for (lv_obj_t* label : {w->name_text, w->author_text, w->email_text, w->exit_text, w->loading_text})
        show(label, false);
    show(w->run_box, false);
}

void UserAppState::show_exit_text() {
    LvglWindowUserAPP* w = current_window;
    if (!w) return;
    show(w->exit_text, true);
    show(w->loading_text, false);
}

void UserAppStateDefault::react(const EvUserAppTick&) {
    if (window()) transit<UserAppStateWaiting>();
}

// The app is stopped before the display is given back, so LVGL resumes flushing only after that
// attempt. The same steps run on the first entry from Default, when there is nothing to undo.
void UserAppStateWaiting::entry() {
    show_list();
    kill_app();
    give_back_input_and_display();
    hide_run_box();
}

void UserAppStateWaiting::react(const EvUserAppOpen&) {
    transit<UserAppStateLoading>();
}

void UserAppStateLoading::entry() {
    loading_counter = 0;
    show_loading();
}

void UserAppStateLoading::exit() {
    loading_counter = 0;
}

void UserAppStateLoading::react(const EvUserAppExit&) {
    transit<UserAppStateWaiting>();
}

// The counter is raised before the comparison, so the change comes on tick loading_ticks + 1: a
// limit of 3 would start the app on the fourth tick.
void UserAppStateLoading::react(const EvUserAppTick&) {
    if (++loading_counter > loading_ticks) transit<UserAppStateRunning>();
}

// Input and display are handed over before the process is spawned, so the app does not start while
// LVGL is still flushing.
void UserAppStateRunning::entry() {
    take_input_and_display();
    start_app();
}

void UserAppStateRunning::react(const EvUserAppExit&) {
    transit<UserAppStateWaiting>();
}

// The end of the app does not leave this state: the exit text stays until an exit event arrives,
// and these calls repeat on each tick until then.
void UserAppStateRunning::react(const EvUserAppTick&) {
    if (app_running()) return;
    give_back_input_and_display();
    show_exit_text();
}
