#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lvgl.h"
#include "lvgl_main/clock/iclock_widget.h"
#include "lvgl_main/event_bubble/event_bubble_policies.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "lvgl_main/windows/iwindow.h"
#include "tools/clock.h"
#include "tools/logger.h"
#include "userapp/user_app_info.h"

// The user apps: a row of the apps installed under /userapp (each folder holding a "main.py"), opened in a
// run view while UserAppState runs them; the App Hub with the online catalogue; and a detail page per app
// that installs, updates or deletes it. The catalogue refresh and the downloads run on the worker pool and
// meet the window only through UserAppManager's flags; everything else runs on the UI thread.
class LvglWindowUserAPP : public IWindow {
  public:
    static constexpr const char* window_name = "WindowUserAPP";
    static constexpr const char* apps_root = "/userapp";
    // Installs download into a private folder made here for each.
    static constexpr const char* staging_parent = "/dev/shm";
    // An installed app's key and the label of its tiles: its folder's first characters (UTF-8 characters,
    // not bytes). The hub shows an app it offers under its whole catalogue name.
    static constexpr std::size_t key_length = 8;
    static constexpr int default_refresh_timeout_s = 60;

    struct InitReso {
        std::shared_ptr<ILogger> logger;
        // The idle overlays, asked in order each step.
        std::vector<std::shared_ptr<IClockWidget>> overlays;
        // The catalogue refresh times out on this clock.
        tools::MonotonicClock clock = tools::steady_clock();
    };

    // An installed app: its tile, its folder and that folder's name, and its "app.toml".
    struct LocalAppEntry {
        lv_obj_t* tile = nullptr;
        std::string path;
        std::string folder;
        UserAppInfo info;
    };

    // An app of the hub, under its folder name; state as in AppState.
    struct HubTile {
        lv_obj_t* tile = nullptr;
        UserAppInfo info;
        int state = 0;
    };

    enum class Look { idle, busy, done, failed };

    // A detail-page action button with its icons, in the order idle, busy, done, failed.
    struct ActionButton {
        lv_obj_t* button = nullptr;
        lv_obj_t* label = nullptr;
        lv_obj_t* icons[4] = {};
        Look look = Look::idle;
    };

    explicit LvglWindowUserAPP(InitReso& reso);
    ~LvglWindowUserAPP() override;

    void create() override;
    void resume(const WindowPrevStatus& previous) override;
    WindowStatus tick() override;
    void pause() override;
    void destroy() override;
    bool is_created() override { return root != nullptr; }
    WindowPreview preview() override;
    std::vector<WindowPreview> anims() override;

    // Deletes the hub tiles and makes one per app of the catalogue merged with the installed apps:
    // installed ones first, then those offered, each in case-insensitive order.
    void reflush_hub_btn();

  private:
    friend class UserAppState;

    void set_up_styles();
    void build_list_and_run_view();
    void build_hub_and_detail();
    void build_groups();
    void clear_hub_tiles();
    // A tile row along the bottom of page; its coordinates, taken now, go to area.
    lv_obj_t* make_row(lv_obj_t* page, lv_area_t* area);
    // The tile look: border 0, grey, no theme focus outline, the selected look in LV_STATE_USER_1.
    void style_as_tile(lv_obj_t* obj);
    lv_obj_t* make_tile(lv_obj_t* row, const lv_image_dsc_t* icon, const std::string& text);
    lv_obj_t* make_back_button(lv_obj_t* parent, lv_obj_t** focused_look);
    ActionButton make_action_button(const lv_image_dsc_t* icon, const char* text_key);
    void rebuild_list();
    void show_page(lv_obj_t* page);
    void open_hub();
    void open_detail(const std::string& folder);
    void run_action(ActionButton& action);
    void start_download(const std::string& folder, bool update);
    void delete_app(const std::string& folder);
    void set_look(ActionButton& action, Look look);
    void apply_install_status();
    const LocalAppEntry* installed_as(const std::string& folder) const;
    std::string hub_label(const std::string& folder) const;
    void mark_selected(const std::vector<lv_obj_t*>& tiles, lv_obj_t* focus, bool idle);
    ActionButton* action_of(lv_obj_t* button);

    static void on_list_long_press(lv_event_t* e);
    static void on_run_view_click(lv_event_t* e);
    static void on_press_mark(lv_event_t* e);
    static void on_hub_entry_click(lv_event_t* e);
    static void on_app_tile_click(lv_event_t* e);
    static void on_hub_tile_focus(lv_event_t* e);
    static void on_hub_tile_click(lv_event_t* e);
    static void on_back_focus(lv_event_t* e);
    static void on_back_defocus(lv_event_t* e);
    static void on_hub_back_click(lv_event_t* e);
    static void on_detail_back_click(lv_event_t* e);
    static void on_action_click(lv_event_t* e);
    static void on_list_focus(lv_group_t* g);
    static void on_hub_focus(lv_group_t* g);
    static void on_detail_focus(lv_group_t* g);
    static void on_list_edge(lv_group_t* g, bool forward);
    static void on_hub_edge(lv_group_t* g, bool forward);

    std::shared_ptr<ILogger> logger;
    tools::MonotonicClock clock;
    lv_style_t title_style{};
    lv_style_t text_style{};
    lv_style_t tile_focus_style{};
    lv_style_t tile_style{};
    lv_style_t tile_selected_style{};
    bool styles_ready = false;
    lv_obj_t* root = nullptr;
    lv_obj_t* content = nullptr;
    lv_obj_t* list_page = nullptr;
    lv_obj_t* list_row = nullptr;
    lv_area_t list_row_area{};
    lv_obj_t* run_view = nullptr;
    lv_obj_t* hub_page = nullptr;
    lv_obj_t* hub_row = nullptr;
    lv_area_t hub_row_area{};
    lv_obj_t* detail_page = nullptr;
    lv_obj_t* detail_row = nullptr;
    lv_obj_t* exit_text = nullptr;
    lv_obj_t* loading_text = nullptr;
    lv_obj_t* name_text = nullptr;
    lv_obj_t* author_text = nullptr;
    lv_obj_t* email_text = nullptr;
    lv_obj_t* run_box = nullptr;
    lv_obj_t* hub_entry = nullptr;
    ActionButton install_btn;
    ActionButton update_btn;
    ActionButton delete_btn;
    lv_obj_t* hub_overlay = nullptr;
    lv_obj_t* hub_error = nullptr;
    lv_obj_t* hub_spinner = nullptr;
    lv_obj_t* hub_back = nullptr;
    lv_obj_t* hub_back_focused_look = nullptr;
    lv_obj_t* detail_back = nullptr;
    lv_obj_t* detail_back_focused_look = nullptr;
    lv_obj_t* detail_title = nullptr;
    lv_obj_t* detail_desc = nullptr;
    // Tiles of the installed apps by their key, the folder name cut to key_length (made unique).
    std::unordered_map<std::string, LocalAppEntry> local_apps;
    // Tiles of the hub by folder name.
    std::unordered_map<std::string, HubTile> hub_tiles;
    std::string selected_app;
    std::string hub_app;
    // Set by the posted install or update once it has returned; a job that ended without leaving a
    // result (the catalogue no longer lists the app) must not keep the busy look for ever.
    std::shared_ptr<std::atomic<bool>> download_ended;
    lv_obj_t* list_anchor = nullptr;
    lv_obj_t* hub_anchor = nullptr;
    bool hub_back_focused = false;
    std::optional<std::chrono::steady_clock::time_point> refresh_started;
    std::chrono::seconds refresh_timeout{default_refresh_timeout_s};
    lv_group_t* list_group = nullptr;
    lv_group_t* run_group = nullptr;
    lv_group_t* hub_group = nullptr;
    lv_group_t* detail_group = nullptr;
    lv_obj_t* list_focus = nullptr;
    lv_obj_t* hub_focus = nullptr;
    lv_obj_t* detail_focus = nullptr;
    std::vector<std::shared_ptr<IClockWidget>> overlays;
    std::shared_ptr<LvWindowUserAPPEventBubblePolicy> policy;
    std::shared_ptr<LvEventBubbler> bubbler;
    std::shared_ptr<LvWindowUserAPPBtnEventBubblePolicy> btn_policy;
    std::shared_ptr<LvEventBubbler> btn_bubbler;
    bool leave = false;
    bool bouncing = false;
};
