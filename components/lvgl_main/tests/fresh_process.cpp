// Every case of a UI test binary leaves the process as a fresh one: when the binary runs whole, the next
// case must not meet LVGL's screens and display, the windows, hub registrations, pictures, backlight,
// language, time format, input clock, files or fake-tool records of the last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "hostinfo/hi_hub.h"
#include "lvgl.h"
#include "lvgl_main/backlight/kernel_pwm_backlight_controller.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/picture_loader/lv_loader.h"
#include "lvgl_main/status_bar/status_bar.h"
#include "lvgl_main/windows/window_register.h"
#include "test_support/sandbox.h"

namespace fs = std::filesystem;

struct SingletonReset {
    static void window_register() { WindowRegister::instance().factories_.clear(); }

    static void hub() {
        HIHub& hub = HIHub::instance();
        decltype(hub.handlers_) handlers;
        decltype(hub.channels_) channels;
        {
            std::lock_guard lock(hub.mutex_);
            handlers.swap(hub.handlers_);
            channels.swap(hub.channels_);
        }
        // Handlers go first, as the hub drops them.
        handlers.clear();
    }

    static void backlight() {
        try {
            KernelPWMBacklightController::instance().root_.clear();
        } catch (const std::runtime_error&) {
            // Not set up: as a fresh process has it.
        }
    }
};

namespace {

std::set<fs::path> paths_under(const fs::path& dir) {
    std::set<fs::path> paths;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::end(it);
         it.increment(error))
        paths.insert(it->path());
    return paths;
}

// The sandbox's appliance root and fakes as a case found them: what it adds goes, and the fakes' records
// (calls, answers) get their old contents back.
class SandboxSnapshot {
  public:
    SandboxSnapshot() : root_(test_support::root()), fakes_dir_(fakes_dir()) {
        before_ = paths_under(root_);
        before_.merge(paths_under(fakes_dir_));
        for (const auto& path : paths_under(fakes_dir_)) {
            if (fs::is_regular_file(fs::symlink_status(path))) fakes_[path] = test_support::read_file(path);
        }
    }

    void restore() const {
        std::error_code error;
        for (const auto& dir : {root_, fakes_dir_}) {
            for (const auto& path : paths_under(dir)) {
                if (!before_.contains(path)) fs::remove_all(path, error);
            }
        }
        for (const auto& [path, content] : fakes_) test_support::write_file(path, content);
    }

  private:
    static fs::path fakes_dir() {
        const char* dir = std::getenv("VORMAND_FAKES");
        if (dir == nullptr || *dir == '\0')
            throw std::runtime_error("VORMAND_FAKES is not set: run the test through ctest");
        return dir;
    }

    fs::path root_;
    fs::path fakes_dir_;
    std::set<fs::path> before_;
    std::map<fs::path, std::string> fakes_;
};

class FreshProcess : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { sandbox_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        SingletonReset::window_register();
        SingletonReset::hub();
        // LVGL ends after the windows and handlers that hold its objects, as with the process: its displays,
        // screens, devices and timers go.
        if (lv_is_initialized()) lv_deinit();
        LvLoader::instance().clear();
        SingletonReset::backlight();
        reset_translations();
        forget_status_bar_time_format();
        LvglInputManager::instance().set_clock(tools::steady_clock());
        sandbox_->restore();
        sandbox_.reset();
    }

    std::optional<SandboxSnapshot> sandbox_;
};

// Appended before main runs the cases; GoogleTest owns it from here.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    return true;
}();

}  // namespace
