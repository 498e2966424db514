#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lvgl_main/windows/iwindow.h"
#include "tools/logger.h"

// One window of the manager and the picture it last left behind.
struct WindowEntry {
    std::string name;
    std::shared_ptr<IWindow> window;
    WindowPreview preview;
};

class IWindowManager {
  public:
    virtual ~IWindowManager() = default;
    virtual bool register_window(std::string_view name) = 0;
    virtual int run(std::string_view first) = 0;
};

// Owns the LVGL UI's windows and runs the UI loop on the calling thread: one step every 41 ms, LVGL's timer
// handler, a 1 ms tick thread, and the screen snapshots that SIGRTMIN+1 asks for. A window that leaves opens
// the window list; the list's choice opens the chosen window.
class WindowManagerList : public IWindowManager, public ILogger {
  public:
    static constexpr const char* switch_name = "WindowForListSwitch";
    static constexpr int loop_period_ms = 41;

    // Installs the snapshot signal's handler.
    WindowManagerList();
    ~WindowManagerList() override;

    // Builds the registered window of that name and keeps it; false for a name present or unknown.
    bool register_window(std::string_view name) override;
    // Runs until "need_exit" reads true: 0, or -1 when the first window or a chosen one is unknown.
    int run(std::string_view first) override;

    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    void set_switch_window(std::shared_ptr<IWindowForListSwitch> window);
    // The windows in registration order, for the window list.
    std::vector<WindowEntry>* windows() { return &windows_; }

    // Serves a pending snapshot request: the active screen as a 32-bit BMP named after the current window and
    // the time, in the snapshot directory. Answers false.
    bool exrun();

  private:
    // One step of the current window: 0, or 1 when the window list chose an unknown window.
    int step();
    WindowEntry* find(std::string_view name);

    WindowEntry switch_entry_;
    WindowEntry* current_ = nullptr;
    std::shared_ptr<IWindowForListSwitch> switch_window_;
    DefaultLogger2 logger_{"WindowManagerList"};
    std::vector<WindowEntry> windows_;
    std::deque<std::string> history_;
};

// Raised by SIGRTMIN+1, served and cleared by the UI loop.
extern std::atomic<bool> snapshot_requested;
void on_snapshot_signal(int);
