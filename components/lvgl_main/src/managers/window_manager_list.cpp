/*
 * Runs the UI: keeps the registered windows and passes control between them and a switch window.
 * Windows must be registered and the switch window set before run, which starts a tick thread for
 * LVGL's clock and then loops on the calling thread. Each pass lets step tick the current window
 * and change it when it asks to leave, lets exrun serve a snapshot request raised by the signal
 * handler, sleeps out the period and runs LVGL's timers. current_ points into windows_ or at
 * switch_entry_, so windows_ must not grow during the loop.
 */
#include "lvgl_main/managers/window_manager_list.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "lvgl_main/managers/snapshot_bmp.h"
#include "lvgl_main/windows/window_register.h"
#include "tools/clock.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"
#include "tools/rollback_stack.h"

std::atomic<bool> snapshot_requested = false;

// Only raises an atomic flag, since logging, allocating or drawing is not allowed in a signal
// handler. Signals that come while the flag is up merge into one request.
void on_snapshot_signal(int) {
    bool idle = false;
    snapshot_requested.compare_exchange_strong(idle, true);
}

namespace {

constexpr const char* snapshot_dir = "/dev/shm/corvane/ui/snapshots";

// LVGL's 1 ms time base on absolute deadlines, so an overrun sleep does not make it drift.
void run_tick(const std::atomic<bool>& stop, const std::shared_ptr<spdlog::logger>& log) {
    sched_param param{};
    param.sched_priority = 99;
    // Without the right to realtime priority the tick goes on at the priority it has.
    if (int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param); error != 0) {
        log->error("{} Failed to set thread realtime priority: {}", function_prefix(), std::strerror(error));
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    while (!stop) {
        lv_tick_inc(1);
        deadline.tv_nsec += 1'000'000;
        // Keeps tv_nsec below one second, as clock_nanosleep demands: 999,500,000 + 1,000,000
        // becomes 500,000 in the next second.
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_nsec -= 1'000'000'000;
            ++deadline.tv_sec;
        }
        // A signal may cut the sleep short; as the deadline is absolute, the same call can simply
        // be repeated.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
}

bool need_exit() {
    return KVStore::instance().get_bool("need_exit").value_or(false);
}

}  // namespace

WindowManagerList::WindowManagerList() {
    std::signal(SIGRTMIN + 1, on_snapshot_signal);
}

WindowManagerList::~WindowManagerList() = default;

void WindowManagerList::init(const std::string& level, const std::string& type, const std::string& file) {
    logger_.init(level, type, file);
}

// Used before init, it logs errors to the file.
std::shared_ptr<spdlog::logger> WindowManagerList::get_logger() {
    if (!logger_.get_logger()) init("error", "file", "");
    return logger_.get_logger();
}

void WindowManagerList::set_switch_window(std::shared_ptr<IWindowForListSwitch> window) {
    switch_window_ = std::move(window);
}

// The pointer goes stale when windows_ grows, since its entries may move.
WindowEntry* WindowManagerList::find(std::string_view name) {
    auto entry =
        std::find_if(windows_.begin(), windows_.end(), [&](const WindowEntry& e) { return e.name == name; });
    return entry == windows_.end() ? nullptr : &*entry;
}

bool WindowManagerList::register_window(std::string_view name) {
    if (find(name) != nullptr) {
        get_logger()->warn("{} {} already exists", function_prefix(), name);
        return false;
    }
    auto window = WindowRegister::instance().create(name);
    if (!window) {
        get_logger()->error("{} Unable to construct {}", function_prefix(), name);
        return false;
    }
    (*window)->create();
    WindowPreview preview = (*window)->preview();
    windows_.push_back(WindowEntry{std::string(name), std::move(*window), std::move(preview)});
    return true;
}

int WindowManagerList::run(std::string_view first) {
    std::atomic<bool> stop_tick = false;
    // The thread refers to stop_tick on this stack, so each return below must call end_tick first;
    // destroying the thread unjoined would also end the process.
    std::thread tick(run_tick, std::cref(stop_tick), get_logger());
    auto end_tick = [&] {
        stop_tick = true;
        tick.join();
    };
    // Threads and programs the UI thread starts later run at normal priority.
    sched_param param{};
    // Below the tick's 99, so a busy UI thread does not hold up LVGL's clock.
    param.sched_priority = 50;
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) != 0) {
        get_logger()->warn("{} UI thread stays at normal priority: {}", function_prefix(),
                           std::strerror(errno));
    }

    // Takes the switch window as set so far; one set later would not be the one resumed.
    switch_entry_ = WindowEntry{switch_name, switch_window_, {}};
    current_ = find(first);
    if (current_ == nullptr) {
        get_logger()->error("{} {} NOT Found", function_prefix(), first);
        end_tick();
        return -1;
    }
    current_->window->resume(WindowPrevStatus{"", &history_});

    int result = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (!need_exit() && current_ != nullptr) {
        if (step() == 1) result = -1;
        exrun();
        // t0 is taken after lv_timer_handler, so this is the time of step and exrun alone. If they
        // took 5 ms, the sleep is 5 ms shorter; if they overran the period, there is none.
        auto passed = std::chrono::steady_clock::now() - t0;
        auto wait = std::clamp<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(loop_period_ms) - passed, {},
            std::chrono::milliseconds(loop_period_ms));
        std::this_thread::sleep_for(wait);
        lv_timer_handler();
        t0 = std::chrono::steady_clock::now();
    }
    end_tick();
    get_logger()->debug("ui exit");
    return result;
}

int WindowManagerList::step() {
    WindowStatus status = current_->window->tick();
    if (status.code != WindowStatus::leave) return 0;
    // Without a window list there is nowhere to go: the window stays.
    if (switch_window_ == nullptr) return 0;
    current_->window->pause();
    current_->preview = current_->window->preview();
    // Built before current_ moves, so the next window is told which one it follows.
    WindowPrevStatus previous{current_->name, &history_};
    if (current_ == &switch_entry_) {
        // A focus that names no registered window leaves current_ null, and run ends its loop with
        // -1.
        current_ = find(switch_window_->focus());
        if (current_ == nullptr) return 1;
    } else {
        current_ = &switch_entry_;
    }
    current_->window->resume(previous);
    return 0;
}

bool WindowManagerList::exrun() {
    // Cleared before the write: a request that comes while it is written gets a snapshot of its own.
    if (!snapshot_requested.exchange(false)) return false;
    if (current_ == nullptr) return false;
    // ARGB8888 gives the four bytes a pixel that write_snapshot_bmp counts on.
    lv_draw_buf_t* snapshot = lv_snapshot_take(lv_screen_active(), LV_COLOR_FORMAT_ARGB8888);
    if (snapshot == nullptr) {
        get_logger()->warn("snapshot: lv_snapshot_take failed\n");
        return false;
    }
    RollbackStack done([snapshot] { lv_draw_buf_destroy(snapshot); });
    const std::string dir = tools::fixed_path(snapshot_dir);
    std::error_code error;
    // A failure here is not logged by itself; it shows as the failed write below.
    if (!std::filesystem::exists(dir, error)) std::filesystem::create_directories(dir, error);
    const std::string file = fmt::format("{}/{}_{}.bmp", dir, current_->name, now_s());
    if (!write_snapshot_bmp(*snapshot, file)) get_logger()->warn("snapshot: cannot write {}", file);
    return false;
}
