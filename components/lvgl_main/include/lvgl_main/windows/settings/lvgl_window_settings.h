#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "devices/switchable_dev.h"
#include "lvgl.h"
#include "lvgl_main/clock/iclock_widget.h"
#include "lvgl_main/event_bubble/event_bubble_policies.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "lvgl_main/status_bar/status_bar.h"
#include "lvgl_main/windows/iwindow.h"
#include "tools/child_process.h"
#include "tools/clock.h"
#include "tools/logger.h"
#include "tools/result.h"
#include "ui_app/guarded_state.h"

// One shown form of a settings page: its container in the page area, its own input group, and the objects
// the window's handlers address by index ([0] back icon, [1] focused back overlay, [2] back button, then
// the page's own).
struct SettingsPageView {
    lv_obj_t* page = nullptr;
    lv_group_t* group = nullptr;
    std::vector<lv_obj_t*> widgets;
};

// A page of the page map, keyed by its nav button: the state byte the poll handlers write (shown as the
// button's CHECKED) and its views, of which the handlers use the first. The button-only entries (SSH,
// mDNS) have no view.
struct SettingsPage {
    uint8_t state = 0;
    std::vector<SettingsPageView> views;
};

// A once-per-second gate of a handler, on whole seconds of the monotonic clock: the first call only
// takes the second; later calls pass once the clock has moved into a later second.
class SecondGate {
  public:
    bool due(std::chrono::steady_clock::time_point now);

  private:
    std::optional<int64_t> second_;
};

// The devices the pages switch and show; each null one is the appliance's own (USB::devices(),
// HDMI::devices(), SSH::dev(), MDNS::dev()). Tests pass fakes.
struct SettingsDevices {
    ISwitchableDev* usb_hid = nullptr;
    ISwitchableDev* usb_udisk = nullptr;
    ISwitchableDev* usb_panel = nullptr;
    ISwitchableDev* usb_ncm = nullptr;
    ISwitchableDev* hdmi_in = nullptr;
    ISwitchableDev* hdmi_loopout = nullptr;
    ISwitchableDev* ssh = nullptr;
    ISwitchableDev* mdns = nullptr;
};

// Page state that lives in each page's own file.
struct WifiPageState;
struct EthPageState;
struct UsbPageState;
struct HdmiPageState;
struct AmbilightPageState;
struct PanelPageState;

// The Settings window: a nav list of one button per page (Wi-Fi, Ethernet, USB, HDMI, SSH, mDNS,
// Ambilight, Panel, Help; the User page's button stays hidden) over a page area that shows one page at a
// time. Each page is built by its own builder into the page map; every tick runs the poll handlers, which
// read the devices into the nav buttons, and the refresh handlers, which keep the shown page current. A
// long press anywhere leaves the window. UI thread only.
class LvglWindowSettings : public IWindow {
  public:
    static constexpr const char* window_name = "WindowSettings";
    static constexpr const char* picture_set = "settings_p4_c0";

    struct InitReso {
        std::shared_ptr<ILogger> logger;
        std::shared_ptr<StatusBar> status_bar;
        // The idle overlays, asked in order each step while the nav list is shown.
        std::vector<std::shared_ptr<IClockWidget>> overlays;
        // The UI app's "ui" document (the Panel page writes it) and its status copy.
        GuardedJsonState* ui_state = nullptr;
        GuardedBasicStatus* status_source = nullptr;
        SettingsDevices devices = {};
        // The factory reset the Help page posts to the worker pool; reset_to_default() when empty.
        std::function<std::expected<void, std::string>()> factory_reset;
        // The once-a-second gates run on this clock.
        tools::MonotonicClock clock = tools::steady_clock();
        // How long create waits for the first status before it counts the Wi-Fi interface as absent.
        std::chrono::milliseconds status_wait = std::chrono::seconds(3);
    };

    // Names of the page table's entries.
    static constexpr std::string_view entry_names[] = {"wifi", "eth", "usb",   "hdmi", "ssh", "mdns",
                                                       "ts",   "al",  "panel", "help", "user"};

    explicit LvglWindowSettings(InitReso& reso);
    ~LvglWindowSettings() override;

    void create() override;
    void resume(const WindowPrevStatus& previous) override;
    WindowStatus tick() override;
    void pause() override;
    void destroy() override;
    bool is_created() override { return root != nullptr; }
    WindowPreview preview() override;
    std::vector<WindowPreview> anims() override;

    // Runs the page builders in the window's order; the first that fails ends it with an error.
    Result<void, std::string> ui_init_all();
    // Run the poll and the refresh table in order; each answers the names of the entries whose handler
    // answered true.
    Result<std::vector<std::string>, std::string> sps_poll_all();
    Result<std::vector<std::string>, std::string> sps_update_all();

    // What the pages' tests look at: an entry's nav button (null for "ts", an unknown name or before
    // create), its page-map record or that of a nav button (null when not entered), the nav buttons'
    // group, the nav button the selection is on, and which of the nav list and the page area is shown.
    lv_obj_t* nav_button(std::string_view entry) const;
    SettingsPage* page(std::string_view entry);
    SettingsPage* page_of(lv_obj_t* nav);
    lv_group_t* nav_group() const { return group; }
    lv_obj_t* selected_nav() const { return current_nav; }
    bool nav_list_shown() const;
    bool page_area_shown() const;

  private:
    friend class SettingsPageScheme;
    friend struct WifiPageState;
    friend struct EthPageState;
    friend struct UsbPageState;
    friend struct HdmiPageState;
    friend struct AmbilightPageState;
    friend struct PanelPageState;

    // One row of a handler table.
    struct TableEntry {
        std::string_view name;
        bool (LvglWindowSettings::*handler)();
    };

    // Page builders.
    bool wifi_ui_init();
    bool eth_ui_init();
    bool usb_ui_init();
    bool hdmi_ui_init();
    bool ssh_ui_init();
    bool mdns_ui_init();
    bool ts_ui_init();
    bool al_ui_init();
    bool panel_ui_init();
    bool help_ui_init();
    bool user_ui_init();

    // Poll handlers: write the nav buttons' state bytes.
    bool wifi_sps_poll();
    bool eth_sps_poll();
    bool usb_sps_poll();
    bool hdmi_sps_poll();
    bool ssh_sps_poll();
    bool mdns_sps_poll();
    bool ts_sps_poll();

    // Refresh handlers: keep the shown page current.
    bool wifi_sps_update();
    bool eth_sps_update();
    bool usb_sps_update();
    bool hdmi_sps_update();
    bool ssh_sps_update();
    bool mdns_sps_update();
    bool ts_sps_update();
    bool al_sps_update();
    bool panel_sps_update();
    bool help_sps_update();
    bool user_sps_update();

    // Frame callbacks.
    static void on_long_press(lv_event_t* e);
    static void on_nav_focus(lv_group_t* g);
    static void on_nav_edge(lv_group_t* g, bool forward);
    // Runs each handler of the table in order; the names of those that answered true.
    std::vector<std::string> run_table(std::span<const TableEntry> table);
    void wait_for_first_status();
    void build_nav_group();
    // The first view of an entry whose page container is shown, after keeping the window awake; null
    // when the page is hidden or has no view (the refresh handlers' visible check).
    SettingsPageView* shown_view(lv_obj_t* nav);
    // The gate's due() on the window's clock.
    bool second_passed(SecondGate& gate);

    // SSH and mDNS entries.
    static void on_ssh_clicked(lv_event_t* e);
    static void on_mdns_clicked(lv_event_t* e);
    void switch_service(lv_obj_t* nav, ISwitchableDev& service);

    // Help page.
    static void on_reset_clicked(lv_event_t* e);
    static void on_help_back_clicked(lv_event_t* e);

    // User page.
    static void on_user_nav_clicked(lv_event_t* e);
    static void on_user_page_clicked(lv_event_t* e);
    void user_launch();
    void user_reap();
    void user_stop();
    // Closes the page: the nav list back, drawing resumed, the script stopped.
    void user_leave();
    bool user_page_shown() const;

    std::shared_ptr<ILogger> logger;
    std::shared_ptr<StatusBar> status_bar;
    GuardedJsonState* ui_state = nullptr;
    GuardedBasicStatus* status_source = nullptr;
    SettingsDevices devices;
    std::function<std::expected<void, std::string>()> factory_reset;
    tools::MonotonicClock clock;
    std::chrono::milliseconds status_wait;

    lv_style_t title_style{};
    lv_style_t ip_style{};
    lv_style_t nav_label_style{};
    // Applied by the pages to their nav button on FOCUSED and FOCUS_KEY.
    lv_style_t nav_focus_style{};
    lv_style_t nav_default_style{};
    // The selected look (LV_STATE_USER_1).
    lv_style_t nav_selected_style{};

    lv_obj_t* root = nullptr;
    lv_obj_t* content = nullptr;
    lv_obj_t* nav_list = nullptr;
    lv_obj_t* nav_row = nullptr;
    lv_area_t nav_row_area{};
    lv_obj_t* first_nav = nullptr;
    lv_obj_t* last_nav = nullptr;
    lv_obj_t* page_area = nullptr;
    std::unordered_map<lv_obj_t*, SettingsPage> page_map;

    lv_obj_t* wifi_nav = nullptr;
    lv_obj_t* eth_nav = nullptr;
    lv_obj_t* usb_nav = nullptr;
    lv_obj_t* hdmi_nav = nullptr;
    lv_obj_t* ssh_nav = nullptr;
    lv_obj_t* mdns_nav = nullptr;
    lv_obj_t* ts_nav = nullptr;
    lv_obj_t* al_nav = nullptr;
    lv_obj_t* panel_nav = nullptr;
    lv_obj_t* help_nav = nullptr;
    lv_obj_t* user_nav = nullptr;

    lv_group_t* group = nullptr;
    lv_obj_t* current_nav = nullptr;
    // Set while the first encoder step away from the Wi-Fi nav button only brings the selection back.
    int32_t wifi_hold = 0;
    bool wifi_present = false;

    std::vector<std::shared_ptr<IClockWidget>> overlays;
    std::shared_ptr<LvWindowSettingsEventBubblePolicy> policy;
    std::shared_ptr<LvEventBubbler> bubbler;
    // The policy of the pages' own bubblers.
    std::shared_ptr<LvWindowSettingsBtnEventBubblePolicy> nav_policy;
    // The pages' bubblers, kept as long as the objects registered on them.
    std::vector<std::shared_ptr<LvEventBubbler>> page_bubblers;
    bool leave = false;
    bool bouncing = false;

    // Once-per-second gates, one per handler.
    SecondGate wifi_poll_gate;
    SecondGate eth_poll_gate;
    SecondGate usb_poll_gate;
    SecondGate hdmi_poll_gate;
    SecondGate ssh_poll_gate;
    SecondGate mdns_poll_gate;
    SecondGate wifi_update_gate;
    SecondGate eth_update_gate;
    SecondGate usb_update_gate;
    SecondGate hdmi_update_gate;

    std::shared_ptr<WifiPageState> wifi_page;
    std::shared_ptr<EthPageState> eth_page;
    std::shared_ptr<UsbPageState> usb_page;
    std::shared_ptr<HdmiPageState> hdmi_page;
    std::shared_ptr<AmbilightPageState> al_page;
    std::shared_ptr<PanelPageState> panel_page;

    // Help page: clicks left before the factory reset (3, 2, 1, 0).
    uint8_t help_reset_countdown = 3;

    // User page: window ticks since it was opened, -1 when idle; the script's interpreter while it runs.
    int32_t user_launch_ticks = -1;
    ChildProcess user_script_child;
};
