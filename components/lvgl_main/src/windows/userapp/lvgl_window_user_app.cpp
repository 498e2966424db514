/*
 * Shows the user app window: a list of the apps found on disk, a run view, a hub page and a detail
 * page, of which show_page() leaves one visible. create() builds the widgets, then the input
 * groups that hold them, and last ties the window to UserAppState. resume() scans the disk and
 * fills the list again. The callbacks record the focus, the chosen app or the wish to leave, or
 * send an event; tick() looks at which page is visible, renews its highlights and passes the tick
 * or the exit on to UserAppState.
 */
#include "lvgl_main/windows/userapp/lvgl_window_user_app.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/row_scrolling.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/common/window_pictures.h"
#include "lvgl_main/windows/userapp/user_app_icons.h"
#include "lvgl_main/windows/userapp/user_app_state.h"
#include "show_object.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/strings.h"
#include "userapp/user_app_manager.h"
#include "vormand_lvgl_fonts.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* picture_set = "userapp_p3_c0";
// After two seconds without input the highlight goes out on the list, hub and detail pages.
constexpr std::int64_t selection_idle_ms = 2000;

LvglWindowUserAPP* self_of(lv_event_t* e) {
    return static_cast<LvglWindowUserAPP*>(lv_event_get_user_data(e));
}

// Looks at the object's own flag only: a page counts as shown even while root is hidden.
bool shown(lv_obj_t* obj) {
    return !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

// The folders under root that hold a regular "main.py", in case-insensitive order of their paths. Hidden
// folders are the installer's own.
std::vector<std::string> app_folders(const fs::path& root) {
    std::vector<std::string> paths;
    std::error_code error;
    if (!fs::is_directory(root, error)) return paths;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        std::error_code ignored;
        if (entry.path().filename().string().starts_with('.')) continue;
        if (entry.is_directory(ignored) && fs::is_regular_file(entry.path() / "main.py", ignored))
            paths.push_back(entry.path().string());
    }
    // With folders "alpha" and "Beta", a plain comparison would put "Beta" first because capitals
    // sort lower; this one keeps "alpha" first.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return paths;
}

}  // namespace

LvglWindowUserAPP::LvglWindowUserAPP(InitReso& reso)
    : logger(reso.logger), clock(reso.clock ? reso.clock : tools::steady_clock()), overlays(reso.overlays) {}

LvglWindowUserAPP::~LvglWindowUserAPP() {
    // Widgets go before the styles they use. The flag keeps the reset away from styles that were
    // never set up.
    destroy();
    if (styles_ready) {
        for (lv_style_t* style :
             {&title_style, &text_style, &tile_focus_style, &tile_style, &tile_selected_style})
            lv_style_reset(style);
    }
}

// The order matters: make_row() and make_tile() already use the bubbler and the styles, and
// build_groups() needs the widgets it adds.
void LvglWindowUserAPP::create() {
    policy = std::make_shared<LvWindowUserAPPEventBubblePolicy>();
    bubbler = std::make_shared<LvEventBubbler>();
    bubbler->set_policy(policy);
    btn_policy = std::make_shared<LvWindowUserAPPBtnEventBubblePolicy>();
    btn_bubbler = std::make_shared<LvEventBubbler>();
    btn_bubbler->set_policy(btn_policy);
    set_up_styles();

    const auto timeout = KVStore::instance().get_int("userapp_gtimeout");
    // A missing, zero or negative setting falls back to the default; a stored 45 gives 45 seconds.
    refresh_timeout = std::chrono::seconds(timeout && *timeout > 0 ? *timeout : default_refresh_timeout_s);

    root = create_window_screen(lv_screen_active());
    lv_obj_set_align(root, LV_ALIGN_TOP_LEFT);
    lv_obj_remove_flag(root, LV_OBJ_FLAG_SCROLLABLE);
    show(root, false);
    content = create_window_screen(root);
    lv_obj_remove_flag(content, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_remove_flag(content, LV_OBJ_FLAG_SCROLL_ELASTIC);
    lv_obj_remove_flag(content, LV_OBJ_FLAG_SCROLL_MOMENTUM);
    lv_obj_remove_flag(content, LV_OBJ_FLAG_SCROLL_CHAIN_HOR);
    lv_obj_remove_flag(content, LV_OBJ_FLAG_SCROLL_CHAIN_VER);
    bubbler->add(content);
    for (const auto& overlay : overlays) overlay->init(content);

    build_list_and_run_view();
    build_hub_and_detail();
    build_groups();

    // Registered only after the widgets and groups exist, so a state that looks the window up
    // finds them in place.
    UserAppState::set_window(this);
    UserAppState::set_default();
}

void LvglWindowUserAPP::set_up_styles() {
    // A second create() would otherwise lose the memory held by the old style properties, as
    // lv_style_init() just clears the struct.
    if (styles_ready) {
        for (lv_style_t* style :
             {&title_style, &text_style, &tile_focus_style, &tile_style, &tile_selected_style})
            lv_style_reset(style);
    }
    lv_style_init(&title_style);
    lv_style_set_text_font(&title_style, &vormand_font_22);
    lv_style_set_text_color(&title_style, lv_color_white());
    init_small_text_style(&text_style);
    lv_style_init(&tile_focus_style);
    // Blanks the usual focus outline; the highlight comes from LV_STATE_USER_1, which
    // mark_selected() and on_press_mark() control.
    lv_style_set_outline_width(&tile_focus_style, 0);
    lv_style_set_outline_opa(&tile_focus_style, LV_OPA_TRANSP);
    lv_style_init(&tile_style);
    lv_style_set_radius(&tile_style, 33);
    lv_style_set_bg_color(&tile_style, lv_color_make(54, 54, 54));
    lv_style_set_bg_opa(&tile_style, LV_OPA_COVER);
    lv_style_init(&tile_selected_style);
    lv_style_set_radius(&tile_selected_style, 33);
    lv_style_set_bg_color(&tile_selected_style, lv_color_make(146, 146, 146));
    lv_style_set_outline_opa(&tile_selected_style, LV_OPA_COVER);
    lv_style_set_outline_width(&tile_selected_style, 3);
    lv_style_set_outline_color(&tile_selected_style, lv_color_white());
    // The outline starts 3 pixels inside the tile and is 3 wide, so it ends flush with the edge
    // and the row does not clip it.
    lv_style_set_outline_pad(&tile_selected_style, -3);
    styles_ready = true;
}

void LvglWindowUserAPP::style_as_tile(lv_obj_t* obj) {
    lv_obj_set_style_border_width(obj, 0, 0);
    lv_obj_add_style(obj, &tile_style, 0);
    lv_obj_add_style(obj, &tile_focus_style, LV_STATE_CHECKED);
    lv_obj_add_style(obj, &tile_focus_style, LV_STATE_FOCUSED);
    lv_obj_add_style(obj, &tile_focus_style, LV_STATE_FOCUS_KEY);
    // LV_STATE_USER_1 outranks the focus states in LVGL, so a tile that is both focused and
    // selected shows the selected outline.
    lv_obj_add_style(obj, &tile_selected_style, LV_STATE_USER_1);
    lv_obj_add_style(obj, &tile_selected_style, LV_STATE_USER_1 | LV_STATE_CHECKED);
}

lv_obj_t* LvglWindowUserAPP::make_row(lv_obj_t* page, lv_area_t* area) {
    lv_obj_t* row = create_black_panel(page, lv_pct(100), 126);
    lv_obj_align(row, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_set_style_pad_row(row, 20, 0);
    lv_obj_set_style_pad_column(row, 20, 0);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(row, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    bubbler->add(row);
    // Coordinates are only valid after a layout pass; area is the resting place handed to the edge
    // bounce.
    lv_obj_update_layout(row);
    lv_obj_get_coords(row, area);
    return row;
}

lv_obj_t* LvglWindowUserAPP::make_tile(lv_obj_t* row, const lv_image_dsc_t* icon, const std::string& text) {
    lv_obj_t* tile = lv_obj_create(row);
    lv_obj_set_size(tile, 105, lv_pct(100));
    lv_obj_add_flag(tile, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_flag(tile, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_remove_flag(tile, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_remove_flag(tile, LV_OBJ_FLAG_SCROLLABLE);
    style_as_tile(tile);
    lv_obj_t* image = lv_image_create(tile);
    lv_image_set_src(image, icon);
    lv_obj_align(image, LV_ALIGN_TOP_MID, 0, 10);
    lv_obj_t* label = lv_label_create(tile);
    lv_obj_add_style(label, &text_style, 0);
    lv_label_set_text(label, text.c_str());
    lv_obj_align(label, LV_ALIGN_TOP_MID, 0, 68);
    lv_obj_add_event_cb(tile, on_press_mark, LV_EVENT_PRESSED, this);
    lv_obj_add_event_cb(tile, on_press_mark, LV_EVENT_RELEASED, this);
    for (lv_obj_t* part : {tile, image, label}) bubbler->add(part);
    return tile;
}

void LvglWindowUserAPP::build_list_and_run_view() {
    list_page = create_black_panel(content, lv_pct(100), lv_pct(100));
    lv_obj_add_event_cb(list_page, on_list_long_press, LV_EVENT_LONG_PRESSED, this);
    bubbler->add(list_page);

    run_view = create_black_panel(content, lv_pct(100), lv_pct(100));
    lv_obj_center(run_view);
    lv_obj_remove_flag(run_view, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(run_view, LV_OBJ_FLAG_CLICKABLE);
    show(run_view, false);
    lv_obj_add_event_cb(run_view, on_run_view_click, LV_EVENT_CLICKED, this);
    bubbler->add(run_view);
    run_box = lv_obj_create(run_view);
    lv_obj_remove_style_all(run_box);
    lv_obj_set_size(run_box, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_bg_color(run_box, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(run_box, LV_OPA_COVER, 0);
    lv_obj_center(run_box);
    lv_obj_set_flex_flow(run_box, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(run_box, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_set_style_pad_row(run_box, 8, 0);
    show(run_box, false);
    btn_bubbler->add(run_box);
    // Hidden labels take no room, so the box shrinks around those being shown, in the order
    // created here.
    for (lv_obj_t** label : {&name_text, &author_text, &email_text, &exit_text, &loading_text}) {
        *label = lv_label_create(run_box);
        lv_obj_add_style(*label, &text_style, 0);
        lv_obj_set_style_text_align(*label, LV_TEXT_ALIGN_CENTER, 0);
        show(*label, false);
        btn_bubbler->add(*label);
    }
    lv_label_set_text_fmt(exit_text, "%s\n%s", i18n_get_text("window.userapp.pythonexit01"),
                          i18n_get_text("window.userapp.pythonexit02"));
    lv_label_set_text(loading_text, i18n_get_text("window.userapp.execloading"));

    lv_obj_t* title = lv_label_create(list_page);
    lv_obj_add_style(title, &title_style, 0);
    lv_label_set_text(title, i18n_get_text("window.userapp.title"));
    lv_obj_align(title, LV_ALIGN_TOP_MID, 0, lv_pct(5));
    bubbler->add(title);
    // An invisible first stop for the focus, so that the list opens with no tile highlighted.
    list_anchor = lv_obj_create(list_page);
    lv_obj_remove_style_all(list_anchor);
    lv_obj_set_size(list_anchor, 10, 10);
    lv_obj_align(list_anchor, LV_ALIGN_TOP_RIGHT, 0, 0);
    // A long push of the key before the first turn reaches the page from the anchor.
    bubbler->add(list_anchor);

    list_row = make_row(list_page, &list_row_area);

    // Created before any app tile and kept by rebuild_list(), so it stays the leftmost in the row.
    hub_entry = make_tile(list_row, user_app_icons::hub(), i18n_get_text("window.userapp.btnname"));
    lv_obj_add_event_cb(hub_entry, on_hub_entry_click, LV_EVENT_CLICKED, this);
}

void LvglWindowUserAPP::build_groups() {
    list_group = lv_group_create();
    // Group callbacks get no user data of their own, so they fetch the window from the group.
    lv_group_set_user_data(list_group, this);
    // At either end the focus stops and the edge callback bounces the row; the detail page wraps
    // around instead.
    lv_group_set_wrap(list_group, false);
    lv_group_set_focus_cb(list_group, on_list_focus);
    lv_group_set_edge_cb(list_group, on_list_edge);
    run_group = lv_group_create();
    lv_group_set_user_data(run_group, this);
    lv_group_add_obj(run_group, run_view);
    hub_group = lv_group_create();
    lv_group_set_user_data(hub_group, this);
    lv_group_set_wrap(hub_group, false);
    lv_group_set_focus_cb(hub_group, on_hub_focus);
    lv_group_set_edge_cb(hub_group, on_hub_edge);
    // Being first in the group, hub_back is focused as soon as it is added, so on_hub_focus can
    // run before create() is done.
    lv_group_add_obj(hub_group, hub_back);
    detail_group = lv_group_create();
    lv_group_set_user_data(detail_group, this);
    lv_group_set_wrap(detail_group, true);
    lv_group_set_focus_cb(detail_group, on_detail_focus);
    for (lv_obj_t* member : {detail_back, install_btn.button, update_btn.button, delete_btn.button})
        lv_group_add_obj(detail_group, member);
}

void LvglWindowUserAPP::resume(const WindowPrevStatus&) {
    LvglInputManager::instance().reset_idle(true);
    show(root, true);
    show_page(list_page);
    bind_encoder_and_keypad(list_group);
    // The disk is read on each resume, so apps added or removed in the meantime show up.
    rebuild_list();
    leave = false;
}

void LvglWindowUserAPP::show_page(lv_obj_t* page) {
    for (lv_obj_t* each : {list_page, run_view, hub_page, detail_page}) show(each, each == page);
}

void LvglWindowUserAPP::mark_selected(const std::vector<lv_obj_t*>& tiles, lv_obj_t* focus, bool idle) {
    for (lv_obj_t* tile : tiles) {
        // Clears first and marks second, so at most one tile stays marked. A focus outside tiles,
        // or null, marks none.
        lv_obj_remove_state(tile, LV_STATE_USER_1 | LV_STATE_PRESSED);
        if (!idle && tile == focus) lv_obj_add_state(tile, LV_STATE_USER_1);
    }
}

WindowStatus LvglWindowUserAPP::tick() {
    auto& input = LvglInputManager::instance();
    // Overlays get a turn only while no other page covers the list. The first that asks for the
    // screen ends the tick early, so no tick event goes out and a pending leave waits; once none
    // asks, the list returns with its input.
    if (!shown(run_view) && !shown(hub_page) && !shown(detail_page)) {
        for (const auto& overlay : overlays) {
            if (overlay->poll(input.last_input_ms())) {
                show(list_page, false);
                overlay->update();
                return {WindowStatus::stay, ""};
            }
        }
        if (!shown(list_page)) {
            show(list_page, true);
            bind_encoder_and_keypad(list_group);
        }
    }
    if (shown(hub_page)) {
        for (lv_obj_t* page : {list_page, run_view, detail_page}) show(page, false);
        std::vector<lv_obj_t*> tiles;
        for (const auto& [folder, hub] : hub_tiles) tiles.push_back(hub.tile);
        if (shown(hub_spinner)) {
            // The time limit is checked before the result. With a limit of 30 seconds and a start
            // at 10, the first tick at 40 or later shows the error, even if the data has just come
            // in; without a start time there is no limit.
            if (refresh_started && clock() - *refresh_started >= refresh_timeout) {
                show(hub_spinner, false);
                show(hub_error, true);
            } else if (UserAppManager::instance().available()) {
                for (lv_obj_t* obj : {hub_spinner, hub_error, hub_overlay}) show(obj, false);
                reflush_hub_btn();
            }
        } else if (input.idle_for(selection_idle_ms)) {
            mark_selected(tiles, nullptr, true);
        } else if (!hub_back_focused) {
            mark_selected(tiles, hub_focus, false);
        }
    }
    if (shown(detail_page)) {
        for (lv_obj_t* page : {list_page, run_view, hub_page}) show(page, false);
        const bool idle = input.idle_for(selection_idle_ms);
        for (ActionButton* action : {&install_btn, &update_btn, &delete_btn})
            lv_obj_remove_state(action->button, LV_STATE_USER_1 | LV_STATE_PRESSED);
        if (!idle && detail_focus) lv_obj_add_state(detail_focus, LV_STATE_USER_1);
        apply_install_status();
    }
    if (shown(list_page)) {
        show(hub_page, false);
        show(run_view, false);
        std::vector<lv_obj_t*> tiles;
        for (const auto& [key, app] : local_apps) tiles.push_back(app.tile);
        if (input.idle_for(selection_idle_ms)) {
            mark_selected(tiles, nullptr, true);
        } else {
            // The hub tile is not in local_apps, so it is marked on its own; list_focus matches at
            // most one of the two sets.
            mark_selected({hub_entry}, list_focus, false);
            mark_selected(tiles, list_focus, false);
        }
    }
    if (leave) {
        UserAppState::dispatch(EvUserAppExit{});
        leave = false;
        return {WindowStatus::leave, ""};
    }
    UserAppState::dispatch(EvUserAppTick{});
    return {WindowStatus::stay, ""};
}

void LvglWindowUserAPP::rebuild_list() {
    // Both are taken out and added again below, so the turning order is anchor, hub tile, then
    // apps.
    for (lv_obj_t* member : {list_anchor, hub_entry}) lv_group_remove_obj(member);
    for (auto& [key, app] : local_apps) {
        lv_group_remove_obj(app.tile);
        bubbler->remove(app.tile);
        lv_obj_delete(app.tile);
    }
    local_apps.clear();
    // Removing members can move the focus and set list_focus to a tile that is now deleted, so it
    // is cleared after that.
    list_focus = nullptr;
    lv_group_add_obj(list_group, list_anchor);
    lv_group_add_obj(list_group, hub_entry);
    lv_group_focus_obj(list_anchor);

    for (const std::string& path : app_folders(tools::fixed_path(apps_root))) {
        const std::string folder = fs::path(path).filename().string();
        // Three folders that all cut to "clock" get the keys "clock", "clock~2" and "clock~3",
        // which are also the texts on their tiles; the entry keeps the full name.
        const std::string cut(utf8_prefix(folder, key_length));
        std::string key = cut;
        // Folders sharing their first characters each keep a tile of their own.
        for (int n = 2; local_apps.contains(key); ++n) key = fmt::format("{}~{}", cut, n);
        lv_obj_t* tile = make_tile(list_row, user_app_icons::app(), key);
        // The tile points at the key stored in the map, not at the local copy, which dies with
        // this loop pass. The entry must therefore outlive the tile.
        lv_obj_set_user_data(tile, const_cast<std::string*>(&local_apps.try_emplace(key).first->first));
        lv_obj_add_event_cb(tile, on_app_tile_click, LV_EVENT_CLICKED, this);
        LocalAppEntry& entry = local_apps[key];
        entry = {tile, path, folder, UserAppInfo(path)};
        lv_group_add_obj(list_group, tile);
        logger->get_logger()->debug("\nDir: {}\n{}\n", path, entry.info.text());
    }
}

void LvglWindowUserAPP::pause() {
    if (!root) return;
    // Without this the encoder and keypad would go on acting on hidden tiles.
    bind_encoder_and_keypad(nullptr);
    show(root, false);
    show(run_box, false);
}

void LvglWindowUserAPP::destroy() {
    // Done even without widgets, and only if no other window has taken the place since.
    if (UserAppState::window() == this) UserAppState::set_window(nullptr);
    if (!root) return;
    // Groups go before their members: deleting a focused widget inside a live group would move the
    // focus and call back into this window.
    for (lv_group_t** group : {&list_group, &run_group, &hub_group, &detail_group}) {
        lv_group_delete(*group);
        *group = nullptr;
    }
    lv_obj_delete(root);
    root = nullptr;
    // Cleared after root, since the tiles point at keys in local_apps.
    local_apps.clear();
    hub_tiles.clear();
}

WindowPreview LvglWindowUserAPP::preview() {
    return WindowPictures::of(picture_set, *logger).preview();
}

std::vector<WindowPreview> LvglWindowUserAPP::anims() {
    return WindowPictures::of(picture_set, *logger).anims();
}

void LvglWindowUserAPP::on_list_long_press(lv_event_t* e) {
    // Just a note for tick(), which sends the exit event and reports the leave.
    self_of(e)->leave = true;
    // The release that follows must not click the tile under the finger once the window is gone.
    if (lv_indev_t* indev = lv_indev_active()) lv_indev_wait_release(indev);
}

void LvglWindowUserAPP::on_run_view_click(lv_event_t*) {
    UserAppState::dispatch(EvUserAppExit{});
}

void LvglWindowUserAPP::on_press_mark(lv_event_t* e) {
    lv_obj_t* target = static_cast<lv_obj_t*>(lv_event_get_current_target(e));
    if (lv_event_get_code(e) == LV_EVENT_PRESSED) {
        lv_obj_add_state(target, LV_STATE_USER_1);
    } else {
        lv_obj_remove_state(target, LV_STATE_USER_1);
    }
}

void LvglWindowUserAPP::on_app_tile_click(lv_event_t* e) {
    LvglWindowUserAPP* self = self_of(e);
    lv_obj_t* tile = static_cast<lv_obj_t*>(lv_event_get_current_target(e));
    const auto* key = static_cast<const std::string*>(lv_obj_get_user_data(tile));
    if (!key) return;
    self->selected_app = *key;
    self->show_page(self->run_view);
    bind_keypad(self->run_group);
    lv_group_focus_obj(self->run_view);
    // Sent last, when the chosen app, the page and the key focus are already in place for the
    // state to use.
    UserAppState::dispatch(EvUserAppOpen{});
}

void LvglWindowUserAPP::on_list_focus(lv_group_t* g) {
    auto* self = static_cast<LvglWindowUserAPP*>(lv_group_get_user_data(g));
    lv_obj_t* focused = lv_group_get_focused(g);
    if (!self || !focused) return;
    lv_indev_t* active = lv_indev_active();
    // Only a turn of the encoder sets the highlighted tile. Focus moved by touch, or by code
    // outside input handling, leaves list_focus alone.
    if (active && lv_indev_get_type(active) == LV_INDEV_TYPE_ENCODER) self->list_focus = focused;
    // Once the focus has moved on, the anchor leaves the group, so turning back stops at the hub
    // tile; rebuild_list() adds it again.
    if (focused != self->list_anchor) lv_group_remove_obj(self->list_anchor);
}

void LvglWindowUserAPP::on_list_edge(lv_group_t* g, bool forward) {
    auto* self = static_cast<LvglWindowUserAPP*>(lv_group_get_user_data(g));
    if (self) start_edge_bounce(self->list_row, self->list_row_area, forward, &self->bouncing);
}
