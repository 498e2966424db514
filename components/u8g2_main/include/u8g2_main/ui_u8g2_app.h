#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http_api/ihttp_handler.h"
#include "monitor/ikey_status_obs.h"
#include "monitor/isys_basic_status_obs.h"
#include "tools/clock.h"
#include "tools/logger.h"
#include "tools/toml_file_parser.h"
#include "u8g2_main/ii2c_device_io.h"
#include "u8g2_main/ui_u8g2_app_wifi.h"
#include "ui_app/guarded_state.h"
#include "ui_app/iui_app.h"

// The UI of the editions with a 128x64 OLED on I2C and one hardware key: the status page, dark after an idle
// time or a short press; a long press leads through a prompt into the Wi-Fi set-up pages of the sub-app, a
// long-long press through a prompt into the factory reset. It also serves the "ui" endpoint.
//
// run() is the UI loop on the main thread, one frame every 100 ms, until "need_exit" reads "true" or the
// display stops answering. A frame transfer of 1000 ms or more counts as a broken display: the app leaves
// the marker u8g2f1 (then u8g2f2) in /dev/shm/corvane/ui and sets "need_exit"; with both markers present
// start-up skips the OLED app.
//
// Status and key reports arrive on the supervisor thread, get and set on HTTP threads; each piece of state
// has its own lock and no two are held at once, but for a set's merge inside its save lock.
class UIU8G2App : public IUIApp,
                  public ILogger,
                  public ISysBasicStatusObs,
                  public IHttpHandler,
                  public IKeyStatusObs {
  public:
    enum Mode {
        BASIC_DISPLAY = 0,
        BLACK_SCREEN = 1,
        AP_MODE_PROMPT = 2,
        AP_MODE_PAGE = 3,
        RESET_MODE_PROMPT = 4,
        RESET_MODE_PAGE = 5,
    };

    // The answer of the sub-app's run that ends the Wi-Fi pages.
    static constexpr int wifi_pages_done = 342286;

    // What init expects inside its std::any: the wanted display (address 0 picks the first one found)
    // and the Wi-Fi sub-app, which may be empty.
    struct InitReso {
        uint8_t address = 0;
        int bus = 0;
        std::shared_ptr<UIU8G2AppWifi> wifi_app;
    };

    struct I2CDevice {
        int bus;
        uint8_t address;
        bool operator==(const I2CDevice&) const = default;
    };

    // Configuration keys with their values, saved in one write.
    using Settings = std::vector<std::pair<std::string, tools::TomlFileParser::Value>>;

    // What the app reaches outside itself; tests replace them. The clock times frames and idle periods.
    struct Seams {
        II2CDeviceIo* io = nullptr;  // the system's bus devices when null
        tools::MonotonicClock clock = tools::steady_clock();
        std::function<void(std::chrono::milliseconds)> pause;             // sleeps when empty
        std::function<std::expected<void, std::string>()> factory_reset;  // reset_to_default when empty
        std::function<bool(const Settings&)> save_settings;  // TomlFileParser::set_all when empty
    };

    // The candidates, in the order they are tried.
    static const std::vector<I2CDevice>& probe_table();
    static std::string_view mode_name(int mode);

    UIU8G2App();
    explicit UIU8G2App(Seams seams);
    // Blanks the display when it was initialised; waits for a factory reset still running.
    ~UIU8G2App() override;

    // Whether a display answers at one of the probe table's places; found_devices keeps those that do.
    bool probe() override;
    // Selects the display (the wanted one, else the first found), sets up u8g2 on it and starts the
    // sub-app; true also when already initialised.
    bool init(std::any reso) override;
    // The UI loop: 0 when it ends, -1 before a successful init.
    int run() override;

    void on_basic_status(const BasicStatus& status) override;
    void on_key_status(KeyState state) override;

    // Creates the "UIU8G2App" logger with these settings.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    // The "ui" document: "ui_type", "deprecated", "sleep_s", "sleep", "dir" and "status" (eth, hid, wifi,
    // hdmi).
    nlohmann::json get() override;
    // Merges by the existing-keys rule; an integer "sleep_s" is saved as oled.sleep and a boolean "dir" as
    // oled.dir. A "sleep_s" beyond the 32-bit range counts as its nearest end. Sets take effect one at a
    // time, in the order they come; the display's loop never waits for the file to be written.
    std::expected<void, std::string> set(const nlohmann::json& request) override;
    std::string name() override;

    const std::vector<I2CDevice>& devices_found() const { return found_devices; }
    int current_mode() const { return mode; }

  private:
    // One frame: the mode machine's step, the listen step, the status fields, the transfer and the pause.
    void run_frame();
    // Answers whether the listen step is to run this frame.
    bool step_mode_machine(const BasicStatus& frame_status, KeyState key, int64_t now);
    void change_mode(int next);
    bool server_is_pikvm();
    void read_sleep_time(int64_t now);
    void write_status_fields(const BasicStatus& frame_status);
    void send_and_pace();
    void leave_slow_frame_marker();
    void start_reset_task();
    bool device_answers(const I2CDevice& device);
    int64_t now_s() const;
    int64_t now_ms() const;

    // Drawing of the pages (oled_pages.cpp); each takes the u8g2 object from display.
    void draw_basic(const BasicStatus& status);
    void draw_ap_prompt();
    void draw_reset_prompt();
    void draw_reset();
    void draw_status_labels(int y_second_row, std::optional<bool> eth, std::optional<bool> hid,
                            std::optional<bool> wifi, std::optional<bool> hdmi);
    u8g2_t* handle();

    bool initialised = false;
    int bus = 0;
    uint8_t address = 0;
    int mode = BASIC_DISPLAY;
    int previous_mode = BASIC_DISPLAY;
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<UIU8G2AppWifi> wifi_app;
    std::vector<I2CDevice> found_devices;
    std::any display;
    std::any i2c_context;
    GuardedBasicStatus status;
    std::shared_mutex state_lock;
    nlohmann::json state;
    // Held by a set from its save to its merge, so that the file and the document change in one order.
    std::mutex save_lock;
    std::shared_mutex key_lock;
    KeyState key_state = 0;
    int64_t ip_cycle_start = 0;
    int64_t last_activity = 0;
    int64_t sleep_s = 0;
    bool press_seen = false;
    int reset_phase = 0;
    std::future<std::expected<void, std::string>> reset_task;

    Seams seams_;
    II2CDeviceIo& io_;
};
