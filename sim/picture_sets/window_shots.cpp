#include "window_shots.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "build_info.h"
#include "frame_bytes.h"
#include "hostinfo/hi_hub.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/lvgl_window_host_info.h"
#include "lvgl_main/windows/lvgl_window_kvm_overview.h"
#include "lvgl_main/windows/lvgl_window_live_preview.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/wifi/wifi_state.h"
#include "lvgl_main/windows/switch/window_for_list_switch2.h"
#include "lvgl_main/windows/userapp/lvgl_window_user_app.h"
#include "queue_channel.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"
#include "userapp/user_app_manager.h"
#include "vormand_lvgl_fonts.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t panel_width = 320;
constexpr int32_t panel_height = 172;
constexpr uint32_t step_ms = 41;

// The time LVGL and the windows read: moved only by the steps below.
uint32_t tick_ms = 0;
std::chrono::steady_clock::time_point now{1000s};

uint32_t read_tick() {
    return tick_ms;
}

// One UI loop step: the clocks move, then LVGL runs its timers (animations, layout, a frame).
void steps(int n) {
    for (int i = 0; i < n; ++i) {
        tick_ms += step_ms;
        now += std::chrono::milliseconds(step_ms);
        lv_timer_handler();
    }
}

// A 320x172 RGB565 display whose frames land in memory.
class MemoryPanel {
  public:
    MemoryPanel() : pixels_(std::size_t{panel_width} * panel_height) {
        display_ = lv_display_create(panel_width, panel_height);
        lv_display_set_color_format(display_, LV_COLOR_FORMAT_RGB565);
        lv_display_set_user_data(display_, this);
        lv_display_set_flush_cb(display_, flush);
        lv_display_set_buffers(display_, buffer_->bytes, nullptr, sizeof buffer_->bytes,
                               LV_DISPLAY_RENDER_MODE_FULL);
        lv_display_set_theme(display_, lv_theme_default_init(display_, lv_color_white(), lv_color_white(),
                                                             false, &vormand_font_10));
    }
    ~MemoryPanel() { lv_display_delete(display_); }
    MemoryPanel(const MemoryPanel&) = delete;
    MemoryPanel& operator=(const MemoryPanel&) = delete;

    // Draws the whole screen now.
    Rgb565Picture render() {
        lv_obj_invalidate(lv_screen_active());
        lv_refr_now(display_);
        return {panel_width, panel_height, pixels_};
    }

  private:
    static void flush(lv_display_t* display, const lv_area_t* area, uint8_t* px_map) {
        auto* self = static_cast<MemoryPanel*>(lv_display_get_user_data(display));
        const int32_t w = lv_area_get_width(area);
        for (int32_t y = area->y1; y <= area->y2; ++y) {
            std::memcpy(&self->pixels_[std::size_t(y) * panel_width + area->x1],
                        px_map + std::size_t(y - area->y1) * w * 2, std::size_t(w) * 2);
        }
        lv_display_flush_ready(display);
    }

    struct Buffer {
        alignas(LV_DRAW_BUF_ALIGN) uint8_t bytes[panel_width * panel_height * 2];
    };
    std::unique_ptr<Buffer> buffer_ = std::make_unique<Buffer>();
    std::vector<uint16_t> pixels_;
    lv_display_t* display_ = nullptr;
};

// A switch in a fixed state.
class SampleSwitch : public ISwitchableDev {
  public:
    explicit SampleSwitch(bool on) : on_(on) {}
    bool is_enabled() override { return on_; }
    bool enable() override { return true; }
    bool disable() override { return true; }

  private:
    bool on_;
};

BasicStatus sample_status() {
    BasicStatus status;
    status.server_type = "Vormand";
    status.eth_ip = "192.168.8.20";
    status.wlan_ip = "10.0.0.7";
    status.resolution = "1920x1080";
    status.stream_type = "H264";
    status.quality = "HIGH";
    status.has_eth_ip = true;
    status.has_wlan_ip = true;
    status.usb_configured = true;
    status.hdmi_signal = true;
    status.fps = 60;
    status.bitrate = 4200;
    status.delay = 30;
    status.cpu_load = 23.5F;
    status.tx_rate = 12.4F;
    status.rx_rate = 1.6F;
    return status;
}

// The host's loads of second i, in hundredths of a per cent.
std::string sample_loads(int i) {
    const int cpu[] = {2100, 3400, 2900, 4700, 3800, 5200, 4400, 3600};
    const int freq[] = {6200, 6400, 6100, 6900, 7200, 6800, 7000, 7400};
    const int mem[] = {4100, 4150, 4200, 4260, 4300, 4380, 4420, 4450};
    return "{\"cpu_usage\":" + std::to_string(cpu[i]) + ",\"gpu_usage\":" + std::to_string(freq[i]) +
           ",\"mem_usage\":" + std::to_string(mem[i]) + "}";
}

// A quarter past ten in the morning.
std::tm sample_local_time() {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 10;
    local.tm_min = 15;
    return local;
}

// The Settings pages shot besides the window, by the window's entry names.
constexpr std::pair<const char*, const char*> settings_pages[] = {
    {"wifi", "settings_wifi"}, {"eth", "settings_eth"},      {"usb", "settings_usb"},
    {"hdmi", "settings_hdmi"}, {"al", "settings_ambilight"}, {"panel", "settings_panel"},
    {"help", "settings_help"}};

// The sample appliance has no Wi-Fi script and no access point: its jobs are dropped, its questions
// answered with nothing.
class SampleWifiBackend : public IWifiStateBackend {
  public:
    void ap_stop() override {}
    void connect_stop() override {}
    void start_ap(const std::string&, const std::string&) override {}
    void run_script(const std::string&) override {}
    std::string ask_script(const std::string&) override { return {}; }
    void start_listening() override {}
    void stop_listening() override {}
    bool is_listening() override { return false; }
    bool has_client() override { return false; }
};

// The first label below obj with that text.
lv_obj_t* find_label(lv_obj_t* obj, std::string_view text) {
    if (lv_obj_check_type(obj, &lv_label_class) && text == lv_label_get_text(obj)) return obj;
    for (uint32_t i = 0; i < lv_obj_get_child_count(obj); ++i) {
        if (lv_obj_t* found = find_label(lv_obj_get_child(obj, static_cast<int32_t>(i)), text)) return found;
    }
    return nullptr;
}

// The first object below obj (itself included) that has that class.
lv_obj_t* find_of_class(lv_obj_t* obj, const lv_obj_class_t* cls) {
    if (lv_obj_check_type(obj, cls)) return obj;
    for (uint32_t i = 0; i < lv_obj_get_child_count(obj); ++i) {
        if (lv_obj_t* found = find_of_class(lv_obj_get_child(obj, static_cast<int32_t>(i)), cls))
            return found;
    }
    return nullptr;
}

class Shooter {
  public:
    Shooter() {
        // Only what goes wrong: the sample appliance has no backlight, no network and no history.
        spdlog::set_level(spdlog::level::err);
        KVStore::instance().set_bool("need_exit", false);
        // The settings the pages read and write, in the scratch root's configuration file.
        const std::string config = tools::fixed_path("/etc/kvm/lumeno.toml");
        std::filesystem::create_directories(std::filesystem::path(config).parent_path());
        std::ofstream(config)
            << "[time]\nformat = \"12h\"\n[strip]\nstate = false\nvalue = 50\nhor = 5\nver = 3\n"
               "[backlight]\nautoclock = \"none\"\nvalue = 80\n";
        tools::TomlFileParser::set_path(config);
        // One installed app, older than the catalogue's of the same name.
        const std::filesystem::path app = tools::fixed_path("/userapp/square");
        std::filesystem::create_directories(app);
        std::ofstream(app / "main.py") << "print('square')\n";
        std::ofstream(app / "app.toml") << "[application]\nname = \"Square\"\nversion = \"1.0\"\n[author]\n"
                                           "name = \"Vormand\"\nemail = \"apps@vormand.example\"\n";
        i18n_init(language_packs);
        logger->init("error", "console", "");
        status.status = sample_status();
        ui_state.state = {{"status", {{"eth", false}, {"hid", false}, {"wifi", false}, {"hdmi", false}}}};
        // The store as start-up fills it from that file.
        KVStore& store = KVStore::instance();
        store.set("time_format", "12h");
        store.set_bool("led_strip_on", false);
        store.set_int("led_strip_brightness", 49);
        store.set_int("led_strip_hor_num", 5);
        store.set_int("led_strip_ver_num", 3);
        store.set("timeout_widget", "none");
        store.set_int("backlight_value", 80);
        WifiState::forget();
        WifiState::set_seams({&wifi_backend, [](const WifiStateSeams::Job&) {}, clock});
    }
    ~Shooter() { WifiState::set_seams({}); }
    Shooter(const Shooter&) = delete;
    Shooter& operator=(const Shooter&) = delete;

    // For the window list the windows are kept, as the appliance keeps them, with their previews (taken
    // only then: a window keeps the pictures it found first).
    std::vector<WindowShot> all(bool every) {
        std::vector<WindowShot> shots;
        std::vector<WindowEntry> windows;
        const auto keep = [&](const char* name, const std::shared_ptr<IWindow>& window) {
            if (every) windows.push_back({name, window, window->preview()});
        };
        {
            LvglWindowKvmOverview::InitReso reso{logger, bar(), {}, &status, &mdns, [] { return "vormand"; },
                                                 clock};
            auto window = std::make_shared<LvglWindowKvmOverview>(reso);
            shots.push_back({"overview", LvglWindowKvmOverview::picture_set,
                             shoot(*window, reso.status_bar.get(), [&] { window->tick(); })});
            keep(LvglWindowKvmOverview::window_name, window);
        }
        {
            LvglWindowLivePreview::InitReso reso{logger, bar(), {}};
            auto window = std::make_shared<LvglWindowLivePreview>(reso);
            shots.push_back({"live_preview", "livepreview_p1_c0", shoot(*window, reso.status_bar.get(), {})});
            keep(LvglWindowLivePreview::window_name, window);
        }
        keep(LvglWindowHostInfo::window_name, host_info(shots));
        {
            LvglWindowUserAPP::InitReso reso{logger, {}, clock};
            auto window = std::make_shared<LvglWindowUserAPP>(reso);
            shots.push_back({"user_apps", "userapp_p3_c0", shoot(*window, nullptr, {})});
            if (every) shots.push_back({"app_hub", "", shoot_hub(*window)});
            keep(LvglWindowUserAPP::window_name, window);
        }
        {
            LvglWindowSettings::InitReso reso;
            reso.logger = logger;
            reso.status_bar = bar();
            reso.ui_state = &ui_state;
            reso.status_source = &status;
            reso.devices = {&on, &off, &on, &on, &on, &off, &off, &on};
            reso.factory_reset = []() -> std::expected<void, std::string> { return {}; };
            reso.clock = clock;
            auto window = std::make_shared<LvglWindowSettings>(reso);
            shots.push_back(
                {"settings", LvglWindowSettings::picture_set, shoot(*window, reso.status_bar.get(), {})});
            if (every) {
                for (const auto& [entry, name] : settings_pages)
                    shots.push_back({name, "", shoot_page(*window, entry)});
                shots.push_back({"settings_nav_selected", "", shoot_nav_selected(*window)});
                // The strip switched on by its card; the first click on the reset card.
                shots.push_back({"settings_ambilight_on", "",
                                 shoot_page(*window, "al", [&] { click_member(*window, "al", 5); })});
                shots.push_back({"settings_help_countdown", "",
                                 shoot_page(*window, "help", [&] { click_member(*window, "help", 1); })});
            }
            keep(LvglWindowSettings::window_name, window);
        }
        if (every) {
            WindowForListSwitch2 list(&windows, logger);
            list.create();
            list.resume({});
            steps(12);
            shots.push_back({"window_list", "", panel.render()});
            list.pause();
        }
        return shots;
    }

  private:
    std::shared_ptr<StatusBar> bar() {
        return std::make_shared<StatusBar>(logger, &status, &ui_state, sample_local_time);
    }

    // The window created and shown, its status bar brought up to date, given a few steps to settle.
    Rgb565Picture shoot(IWindow& window, StatusBar* status_bar, const std::function<void()>& prepare) {
        window.create();
        window.resume({});
        if (prepare) prepare();
        if (status_bar) status_bar->update();
        steps(12);
        Rgb565Picture shot = panel.render();
        window.pause();
        return shot;
    }

    // A Settings page opened from the window's nav list as a click on its nav button opens it, as it is
    // after two of the window's once-a-second refreshes; act, when given, runs a second after the opening.
    Rgb565Picture shoot_page(LvglWindowSettings& window, const char* entry,
                             const std::function<void()>& act = {}) {
        window.resume({});
        lv_obj_send_event(window.nav_button(entry), LV_EVENT_CLICKED, nullptr);
        sample_build_line();
        for (int second = 0; second < 3; ++second) {
            if (second == 1 && act) act();
            window.tick();
            steps(25);
        }
        Rgb565Picture shot = panel.render();
        window.pause();
        return shot;
    }

    // The nav list just after an input, once the window's tick has marked the focused nav button as
    // selected. The input manager counts the idle time on the steps' clock meanwhile.
    Rgb565Picture shoot_nav_selected(LvglWindowSettings& window) {
        auto& input = LvglInputManager::instance();
        input.set_clock(clock);
        window.resume({});
        input.mark_activity();
        window.tick();
        steps(12);
        Rgb565Picture shot = panel.render();
        window.pause();
        input.set_clock(tools::steady_clock());
        return shot;
    }

    // A click on a member of a page's focus group, focused first as the rotary key would find it.
    static void click_member(LvglWindowSettings& window, const char* entry, uint32_t member) {
        lv_obj_t* obj = lv_group_get_obj_by_index(window.page(entry)->views.front().group, member);
        lv_group_focus_obj(obj);
        lv_obj_send_event(obj, LV_EVENT_CLICKED, nullptr);
    }

    // The Help page's build line shows a sample commit of a clean tree, so that the picture does not
    // change with every commit or local change.
    static void sample_build_line() {
        const std::string commit(std::string_view(build_info::commit).substr(0, 8));
        lv_obj_t* line = commit.empty() ? nullptr : find_label(lv_screen_active(), commit);
        if (!line) return;
        lv_label_set_text(line, "5a3c9e01");
        lv_obj_set_style_text_decor(line, LV_TEXT_DECOR_NONE, 0);
    }

    // The App Hub opened from the window's row, once the catalogue's refresh has ended (at most ten
    // seconds; the window's own clock stands still meanwhile, so its refresh time-out never comes first).
    Rgb565Picture shoot_hub(LvglWindowUserAPP& window) {
        window.resume({});
        steps(2);
        lv_obj_t* entry = find_label(lv_screen_active(), i18n_get_text("window.userapp.btnname"));
        if (entry) lv_obj_send_event(lv_obj_get_parent(entry), LV_EVENT_CLICKED, nullptr);
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!UserAppManager::instance().available() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        window.tick();
        steps(12);
        Rgb565Picture shot = panel.render();
        window.pause();
        return shot;
    }

    // The gauges after eight seconds of loads, then the chart of those seconds.
    std::shared_ptr<IWindow> host_info(std::vector<WindowShot>& shots) {
        auto channel = std::make_shared<QueueChannel>("picture-sets");
        (void)HIHub::instance().add_channel(channel);
        LvglWindowHostInfo::InitReso reso{logger, bar(), {}, clock};
        auto shared = std::make_shared<LvglWindowHostInfo>(reso);
        LvglWindowHostInfo& window = *shared;
        shots.push_back({"host_info", "hostinfo_p2_c0", shoot(window, reso.status_bar.get(), [&] {
                             for (int i = 0; i < 8; ++i) {
                                 channel->pending =
                                     frame_bytes::typed(1, frame_bytes::bytes(sample_loads(i)));
                                 HIHub::instance().poll();
                                 now += 1s;
                                 window.tick();
                             }
                         })});
        window.resume({});
        lv_obj_t* chart = find_of_class(lv_screen_active(), &lv_chart_class);
        if (chart) lv_group_focus_obj(lv_obj_get_parent(chart));
        steps(20);
        shots.push_back({"host_info_chart", "hostinfo_p2_c1", panel.render()});
        window.pause();
        return shared;
    }

    tools::MonotonicClock clock = [] { return now; };
    MemoryPanel panel;
    std::shared_ptr<DefaultLogger2> logger = std::make_shared<DefaultLogger2>("PictureSets");
    GuardedBasicStatus status;
    GuardedJsonState ui_state;
    SampleSwitch on{true};
    SampleSwitch off{false};
    SampleSwitch& mdns = on;
    SampleWifiBackend wifi_backend;
};

std::vector<WindowShot> shoot(bool every) {
    lv_init();
    lv_tick_set_cb(read_tick);
    std::vector<WindowShot> shots = Shooter().all(every);
    lv_tick_set_cb(nullptr);
    lv_deinit();
    return shots;
}

}  // namespace

std::vector<WindowShot> shoot_windows() {
    return shoot(false);
}

std::vector<WindowShot> shoot_every_view() {
    return shoot(true);
}
