#pragma once

#include <sys/types.h>

#include "lvgl_main/windows/userapp/lvgl_window_user_app.h"
#include "tinyfsm.hpp"

// Runs the user app the window opened: "python3 <app folder>/main.py" as a child of lumeno, which owns the
// screen (the display flush paused) and, for an app that reads the appliance's input, the input devices
// while it runs. Leaving kills it with whatever it started, and reaps it; either way the display and input
// come back. UI thread only.

struct EvUserAppOpen : tinyfsm::Event {};  // open the window's selected app
struct EvUserAppExit : tinyfsm::Event {};  // back to the app list
struct EvUserAppTick : tinyfsm::Event {};  // one UI step

class UserAppState : public tinyfsm::Fsm<UserAppState> {
  public:
    // The ticks spent loading before the app starts.
    static constexpr int loading_ticks = 3;

    virtual ~UserAppState() = default;
    void react(const tinyfsm::Event&) {}
    virtual void react(const EvUserAppOpen&) {}
    virtual void react(const EvUserAppExit&) {}
    virtual void react(const EvUserAppTick&) {}
    virtual void entry() {}
    virtual void exit() {}

    // The window the machine acts on; a window forgets itself when it goes. Null acts on nothing.
    static void set_window(LvglWindowUserAPP* window);
    static LvglWindowUserAPP* window();
    // Makes the Default state current without running any entry.
    static void set_default();
    // The app's process while one is held (not yet reaped), 0 otherwise.
    static pid_t app_pid();

  protected:
    // The window's app named by its selected_app, or null.
    static const LvglWindowUserAPP::LocalAppEntry* selected_app();
    static void show_list();
    static void kill_app();
    static void give_back_input_and_display();
    static void take_input_and_display();
    static void show_loading();
    static void start_app();
    // Reaps the app when it has ended; true while it still runs.
    static bool app_running();
    static void show_exit_text();
    static void hide_run_box();

    static int loading_counter;
};

class UserAppStateDefault : public UserAppState {
  public:
    using UserAppState::react;
    void react(const EvUserAppTick&) override;
};

class UserAppStateWaiting : public UserAppState {
  public:
    using UserAppState::react;
    void react(const EvUserAppOpen&) override;
    void entry() override;
};

class UserAppStateLoading : public UserAppState {
  public:
    using UserAppState::react;
    void react(const EvUserAppExit&) override;
    void react(const EvUserAppTick&) override;
    void entry() override;
    void exit() override;
};

class UserAppStateRunning : public UserAppState {
  public:
    using UserAppState::react;
    void react(const EvUserAppExit&) override;
    void react(const EvUserAppTick&) override;
    void entry() override;
};
