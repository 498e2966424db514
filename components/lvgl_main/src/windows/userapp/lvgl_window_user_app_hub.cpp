// The App Hub and its detail page of the user-app window.
#include <strings.h>

#include <algorithm>
#include <asio/post.hpp>
#include <filesystem>

#include <fmt/format.h>

#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/back_button.h"
#include "lvgl_main/windows/common/group_owner.h"
#include "lvgl_main/windows/common/row_scrolling.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/userapp/lvgl_window_user_app.h"
#include "lvgl_main/windows/userapp/user_app_icons.h"
#include "show_object.h"
#include "tools/fixed_path.h"
#include "tools/worker_pool.h"
#include "user_app_files.h"
#include "userapp/app_names.h"
#include "userapp/repository_endpoint.h"
#include "userapp/user_app_manager.h"

namespace fs = std::filesystem;

namespace {

// The numeric value picks an entry in ActionButton::icons, so the enumerators must keep the order
// of the pictures array in make_action_button and stay within 0 to 3.
constexpr int look_index(LvglWindowUserAPP::Look look) {
    return static_cast<int>(look);
}

LvglWindowUserAPP* self_of(lv_event_t* e) {
    return static_cast<LvglWindowUserAPP*>(lv_event_get_user_data(e));
}

// LVGL counts image rotation in tenths of a degree, so the 3600 that start_spinning animates to is
// one full turn. The signature has to fit LVGL's animation callback, hence the void pointer.
void rotate(void* image, int32_t angle) {
    lv_image_set_rotation(static_cast<lv_obj_t*>(image), angle);
}

// Turns a 48 x 48 loading icon around its centre, once every two seconds, for as long as it exists.
void start_spinning(lv_obj_t* image) {
    lv_image_set_pivot(image, 24, 24);
    // A local descriptor is enough, because lv_anim_start copies it.
    lv_anim_t anim;
    lv_anim_init(&anim);
    lv_anim_set_var(&anim, image);
    lv_anim_set_exec_cb(&anim, rotate);
    lv_anim_set_values(&anim, 0, 3600);
    lv_anim_set_duration(&anim, 2000);
    lv_anim_set_repeat_count(&anim, LV_ANIM_REPEAT_INFINITE);
    lv_anim_set_path_cb(&anim, lv_anim_path_linear);
    lv_anim_start(&anim);
}

// The endpoint is read when the text is built, and build_hub_and_detail does that once, so the
// error label keeps the host that was configured at that moment.
std::string repository_text(const std::shared_ptr<spdlog::logger>& log) {
    const RepositoryEndpoint endpoint = RepositoryEndpoint::load(log);
    return fmt::format(
        "We couldn't reach the repository at\nhttps://{}/\ntolvar/Vormand-UserApps\n"
        "Please verify your\nnetwork connection",
        endpoint.host);
}

using MergedRow = std::pair<const std::string, AppState>;

// Case is ignored, so "abacus" sorts before "Beta". It compares through pointers into the merged
// catalogue, which must therefore outlive the sorted vectors.
bool by_folder(const MergedRow* a, const MergedRow* b) {
    return strcasecmp(a->first.c_str(), b->first.c_str()) < 0;
}

}  // namespace

// Builds a back button for either page and hands its focused picture back through focused_look, so
// that the shared focus handlers can show and hide it. The click handler is left to the caller,
// since the two pages lead to different places.
lv_obj_t* LvglWindowUserAPP::make_back_button(lv_obj_t* parent, lv_obj_t** focused_look) {
    const BackButtonParts parts =
        create_back_button(parent, user_app_icons::back(), user_app_icons::back_focused(), 0);
    lv_obj_t* button = parts.button;
    *focused_look = parts.focused;
    for (lv_obj_t* part : {parts.icon, parts.focused, parts.circle, parts.focused_icon})
        btn_bubbler->add(part);
    lv_obj_add_event_cb(button, on_back_focus, LV_EVENT_FOCUSED, this);
    lv_obj_add_event_cb(button, on_back_defocus, LV_EVENT_DEFOCUSED, this);
    return button;
}

// Creates a hidden button with its four look icons stacked in one place, of which set_look later
// shows one. The parent is detail_row, which must exist before this is called. The returned struct
// is copied into a member, and action_of finds it again by its button pointer.
LvglWindowUserAPP::ActionButton LvglWindowUserAPP::make_action_button(const lv_image_dsc_t* icon,
                                                                      const char* text_key) {
    ActionButton action;
    action.button = lv_obj_create(detail_row);
    lv_obj_set_size(action.button, 105, lv_pct(100));
    lv_obj_remove_flag(action.button, LV_OBJ_FLAG_SCROLLABLE);
    style_as_tile(action.button);
    lv_obj_align(action.button, LV_ALIGN_BOTTOM_RIGHT, 0, 0);
    // Hidden children take no room in a flex row, so the one button that open_detail shows moves
    // up next to the description panel: 197 for the panel, 18 for the gap and 105 for the button
    // make 320.
    show(action.button, false);
    const lv_image_dsc_t* pictures[] = {icon, user_app_icons::spinner(), user_app_icons::done(),
                                        user_app_icons::failed()};
    for (int look = 0; look < 4; ++look) {
        action.icons[look] = lv_image_create(action.button);
        lv_image_set_src(action.icons[look], pictures[look]);
        lv_obj_align(action.icons[look], LV_ALIGN_TOP_MID, 0, look == look_index(Look::busy) ? 6 : 10);
        if (look != look_index(Look::idle)) show(action.icons[look], false);
        bubbler->add(action.icons[look]);
        if (look == look_index(Look::idle)) {
            action.label = lv_label_create(action.button);
            lv_obj_add_style(action.label, &text_style, 0);
            lv_label_set_text(action.label, i18n_get_text(text_key));
            lv_obj_align(action.label, LV_ALIGN_TOP_MID, 0, 68);
            bubbler->add(action.label);
        }
    }
    // The animation runs from here on even while the icon is hidden, so set_look has nothing to
    // start or stop.
    start_spinning(action.icons[look_index(Look::busy)]);
    lv_obj_add_event_cb(action.button, on_press_mark, LV_EVENT_PRESSED, this);
    lv_obj_add_event_cb(action.button, on_press_mark, LV_EVENT_RELEASED, this);
    lv_obj_add_event_cb(action.button, on_action_click, LV_EVENT_CLICKED, this);
    bubbler->add(action.button);
    return action;
}

// Builds both pages once and leaves them hidden. Tiles, title and description are filled in later
// by reflush_hub_btn and open_detail.
void LvglWindowUserAPP::build_hub_and_detail() {
    hub_page = create_black_panel(content, lv_pct(100), lv_pct(100));
    show(hub_page, false);
    bubbler->add(hub_page);
    hub_row = make_row(hub_page, &hub_row_area);
    hub_overlay = create_black_panel(hub_row, lv_pct(100), lv_pct(100));
    // The overlay is a child of the flex row the tiles go into. Without this flag the layout would
    // place it as one more tile instead of letting it cover the row.
    lv_obj_add_flag(hub_overlay, LV_OBJ_FLAG_IGNORE_LAYOUT);
    lv_obj_center(hub_overlay);
    lv_obj_remove_flag(hub_overlay, LV_OBJ_FLAG_SCROLLABLE);
    show(hub_overlay, false);
    bubbler->add(hub_overlay);
    hub_error = lv_label_create(hub_overlay);
    lv_obj_add_style(hub_error, &text_style, 0);
    lv_obj_set_style_text_align(hub_error, LV_TEXT_ALIGN_CENTER, 0);
    lv_label_set_text(hub_error, repository_text(logger->get_logger()).c_str());
    lv_obj_center(hub_error);
    show(hub_error, false);
    bubbler->add(hub_error);
    hub_spinner = lv_image_create(hub_overlay);
    lv_image_set_src(hub_spinner, user_app_icons::spinner());
    lv_obj_align(hub_spinner, LV_ALIGN_CENTER, 0, -23);
    start_spinning(hub_spinner);
    bubbler->add(hub_spinner);

    hub_back = make_back_button(hub_page, &hub_back_focused_look);
    lv_obj_add_event_cb(hub_back, on_hub_back_click, LV_EVENT_CLICKED, this);
    lv_obj_t* hub_title = lv_label_create(hub_page);
    lv_obj_add_style(hub_title, &title_style, 0);
    lv_label_set_text(hub_title, i18n_get_text("window.userapp.hub.title"));
    lv_obj_align(hub_title, LV_ALIGN_TOP_MID, 0, lv_pct(5));
    bubbler->add(hub_title);
    // An unstyled and thus invisible object for the group focus to rest on. on_hub_focus takes it
    // out of the group as soon as something else gets the focus.
    hub_anchor = lv_obj_create(hub_page);
    lv_obj_remove_style_all(hub_anchor);
    lv_obj_set_size(hub_anchor, 10, 10);
    lv_obj_align(hub_anchor, LV_ALIGN_TOP_LEFT, 0, 0);

    detail_page = create_black_panel(content, lv_pct(100), lv_pct(100));
    show(detail_page, false);
    bubbler->add(detail_page);
    detail_back = make_back_button(detail_page, &detail_back_focused_look);
    lv_obj_add_event_cb(detail_back, on_detail_back_click, LV_EVENT_CLICKED, this);
    detail_title = lv_label_create(detail_page);
    lv_obj_add_style(detail_title, &title_style, 0);
    lv_obj_align(detail_title, LV_ALIGN_TOP_MID, 0, lv_pct(5));
    bubbler->add(detail_title);
    detail_row = lv_obj_create(detail_page);
    lv_obj_remove_style_all(detail_row);
    lv_obj_set_size(detail_row, lv_pct(100), 126);
    lv_obj_align(detail_row, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_set_style_pad_row(detail_row, 18, 0);
    lv_obj_set_style_pad_column(detail_row, 18, 0);
    lv_obj_set_flex_flow(detail_row, LV_FLEX_FLOW_ROW);
    lv_obj_remove_flag(detail_row, LV_OBJ_FLAG_SCROLLABLE);
    bubbler->add(detail_row);
    lv_obj_t* panel = lv_obj_create(detail_row);
    lv_obj_remove_style_all(panel);
    lv_obj_set_size(panel, 197, 126);
    lv_obj_set_style_bg_color(panel, lv_color_make(54, 54, 54), 0);
    lv_obj_set_style_bg_opa(panel, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(panel, 33, 0);
    lv_obj_set_style_pad_row(panel, 0, 0);
    lv_obj_set_style_pad_column(panel, 0, 0);
    lv_obj_set_scrollbar_mode(panel, LV_SCROLLBAR_MODE_OFF);
    lv_obj_align(panel, LV_ALIGN_BOTTOM_LEFT, 0, 0);
    bubbler->add(panel);
    detail_desc = lv_label_create(panel);
    lv_obj_add_style(detail_desc, &text_style, 0);
    // Leaves a margin of 15 on all sides of the panel: 15 + 167 + 15 = 197 across and 15 + 96 + 15
    // = 126 down. The fixed size is also what makes LV_LABEL_LONG_DOT shorten a long description
    // with dots.
    lv_obj_set_size(detail_desc, 167, 96);
    lv_obj_set_pos(detail_desc, 15, 15);
    lv_label_set_long_mode(detail_desc, LV_LABEL_LONG_DOT);
    lv_obj_set_style_text_line_space(detail_desc, 9, 0);
    lv_obj_set_style_text_align(detail_desc, LV_TEXT_ALIGN_LEFT, 0);
    lv_label_set_text(detail_desc, "");
    bubbler->add(detail_desc);
    // These three go in after the panel, because the flex row places its children in the order of
    // their creation.
    install_btn = make_action_button(user_app_icons::install(), "window.userapp.hub.btn.install");
    update_btn = make_action_button(user_app_icons::update(), "window.userapp.hub.btn.update");
    delete_btn = make_action_button(user_app_icons::remove(), "window.userapp.hub.btn.delete");
}

// Shows the hub in its loading state and asks the manager for a fresh catalogue on the worker
// pool. The spinner stays until reflush_hub_btn replaces it with tiles or the error text.
void LvglWindowUserAPP::open_hub() {
    show_page(hub_page);
    bind_encoder_and_keypad(hub_group);
    lv_group_focus_obj(hub_back);
    const long timeout = static_cast<long>(refresh_timeout.count());
    UserAppManager::instance().post_refresh(*worker_pool(), timeout);
    refresh_started = clock();
    // The last catalogue's tiles would stand above the spinner and a later error text.
    clear_hub_tiles();
    show(hub_overlay, true);
    show(hub_spinner, true);
    show(hub_error, false);
}

// Empties the hub and puts the focus on the back button. Pointers to tiles and to keys of
// hub_tiles are invalid afterwards.
void LvglWindowUserAPP::clear_hub_tiles() {
    // The tiles' user data points at the keys of this map, so the objects are deleted first and
    // the map is cleared after them.
    for (auto& [folder, hub] : hub_tiles) {
        lv_group_remove_obj(hub.tile);
        bubbler->remove(hub.tile);
        lv_obj_delete(hub.tile);
    }
    hub_tiles.clear();
    // This has to follow the loop: removing a focused tile makes the group move on to another
    // object, and on_hub_focus may then record a tile that is about to be deleted.
    hub_focus = nullptr;
    lv_group_focus_obj(hub_back);
}

// Rebuilds the hub from the manager's catalogue and local_apps. It does not switch pages, so it
// can also run behind the open detail page after an install or a removal.
void LvglWindowUserAPP::reflush_hub_btn() {
    clear_hub_tiles();
    auto& manager = UserAppManager::instance();
    if (!manager.available()) {
        show(hub_overlay, true);
        show(hub_error, true);
        show(hub_spinner, false);
        return;
    }
    std::vector<LocalApp> local;
    for (const auto& [key, app] : local_apps) local.push_back({app.folder, app.info});
    const auto merged = manager.merge_with_local(local);
    // Both vectors hold pointers into merged, which stays unchanged until the function returns.
    std::vector<const MergedRow*> installed;
    std::vector<const MergedRow*> offered;
    // State 0 is an app on offer, 1 one with an update and 2 one that is installed; the same
    // number indexes the icons below. With Clock at 2, abacus at 0 and Beta at 1, the row reads
    // Beta, Clock, abacus.
    for (const auto& row : merged) (row.second.state == 0 ? offered : installed).push_back(&row);
    std::sort(installed.begin(), installed.end(), by_folder);
    std::sort(offered.begin(), offered.end(), by_folder);
    for (const auto* group : {&installed, &offered}) {
        for (const auto* row : *group) {
            const lv_image_dsc_t* icons[] = {user_app_icons::install(), user_app_icons::update(),
                                             user_app_icons::installed()};
            lv_obj_t* tile = make_tile(hub_row, icons[row->second.state], hub_label(row->first));
            auto& hub = hub_tiles[row->first];
            hub = {tile, row->second.info, row->second.state};
            // The tile gets the address of the key inside hub_tiles, not of row->first, because
            // the latter is gone once merged goes out of scope while the tile lives on.
            lv_obj_set_user_data(tile, const_cast<std::string*>(&hub_tiles.find(row->first)->first));
            lv_obj_add_event_cb(tile, on_hub_tile_focus, LV_EVENT_FOCUSED, this);
            lv_obj_add_event_cb(tile, on_hub_tile_click, LV_EVENT_CLICKED, this);
            lv_group_add_obj(hub_group, tile);
        }
    }
    for (lv_obj_t* obj : {hub_overlay, hub_error, hub_spinner}) show(obj, false);
}

// Fills the detail page for one hub tile. An unknown folder leaves the current page as it is. The
// looks of the action buttons are not touched here; on_detail_back_click resets them when the page
// is left.
void LvglWindowUserAPP::open_detail(const std::string& folder) {
    const auto hub = hub_tiles.find(folder);
    if (hub == hub_tiles.end()) return;
    show_page(detail_page);
    bind_encoder_and_keypad(detail_group);
    lv_group_focus_obj(detail_back);
    lv_label_set_text(detail_title, folder.c_str());
    lv_label_set_text(detail_desc, hub->second.info.application_descriptions.c_str());
    // A copy is kept because the tile and its key are destroyed when reflush_hub_btn runs after an
    // install or removal, while the page still refers to this app.
    hub_app = folder;
    ActionButton* const by_state[] = {&install_btn, &update_btn, &delete_btn};
    for (ActionButton* action : by_state) show(action->button, false);
    // State 0 shows install, 1 update and 2 delete. The clamp keeps the index inside the array, so
    // a state of 5 would show delete and -1 install.
    show(by_state[std::clamp(hub->second.state, 0, 2)]->button, true);
}

std::string LvglWindowUserAPP::hub_label(const std::string& folder) const {
    // An installed app carries the key of its tile in the list; an offered one its catalogue name whole.
    for (const auto& [key, app] : local_apps) {
        if (app.folder == folder) return key;
    }
    return folder;
}

// Searches by folder, since local_apps is keyed by something else. Returns null if the app is not
// installed; otherwise the pointer lasts no longer than the entry in local_apps.
const LvglWindowUserAPP::LocalAppEntry* LvglWindowUserAPP::installed_as(const std::string& folder) const {
    for (const auto& [key, app] : local_apps) {
        if (app.folder == folder) return &app;
    }
    return nullptr;
}

LvglWindowUserAPP::ActionButton* LvglWindowUserAPP::action_of(lv_obj_t* button) {
    for (ActionButton* action : {&install_btn, &update_btn, &delete_btn}) {
        if (action->button == button) return action;
    }
    return nullptr;
}

// Puts one action button into a look and adjusts the page's back button with it. An install or
// update that is busy hides the back button, which keeps the user on the page until the result is
// in.
void LvglWindowUserAPP::set_look(ActionButton& action, Look look) {
    action.look = look;
    for (int each = 0; each < 4; ++each) show(action.icons[each], each == look_index(look));
    show(action.label, look == Look::idle);
    const bool enabled = look == Look::idle;
    if (enabled) {
        lv_obj_remove_state(action.button, LV_STATE_DISABLED);
    } else {
        lv_obj_add_state(action.button, LV_STATE_DISABLED);
    }
    const bool clickable = enabled || (look == Look::failed && &action == &delete_btn);
    if (clickable) {
        lv_obj_add_flag(action.button, LV_OBJ_FLAG_CLICKABLE);
    } else {
        lv_obj_remove_flag(action.button, LV_OBJ_FLAG_CLICKABLE);
    }
    // The back button belongs to the page, not to the action, so with several calls in a row the
    // last one decides whether it is shown.
    const bool back_shown = look == Look::idle || look == Look::done || &action == &delete_btn;
    show(detail_back, back_shown);
    // The remembered encoder focus may be the button that was just disabled.
    if (look != Look::idle) detail_focus = nullptr;
}

// Picks up the result of a download on the UI side. It returns without effect while the job is
// still running or when none was started, and resets download_ended once a result is handled.
void LvglWindowUserAPP::apply_install_status() {
    // Read before the status: a result the job left is written before it ends.
    const bool ended = download_ended && download_ended->load();
    // Reading in the other order could go wrong: no status yet, then the job stores its success
    // and ends, then the flag reads true, and a finished install would count as not started.
    const int status = UserAppManager::instance().take_install_status();
    if (status != UserAppManager::install_failed && status != UserAppManager::install_done) {
        if (!ended) return;
        logger->get_logger()->warn("install of {} did not start", hub_app);
    }
    download_ended.reset();
    const Look look = status == UserAppManager::install_done ? Look::done : Look::failed;
    // delete_btn has to stay last. After a failure the calls for the other two hide the back
    // button, and the call for delete_btn shows it again.
    for (ActionButton* action : {&install_btn, &update_btn, &delete_btn}) set_look(*action, look);
    if (look == Look::done) {
        // The list is rebuilt first because reflush_hub_btn merges the catalogue with whatever
        // local_apps holds at that point.
        rebuild_list();
        reflush_hub_btn();
    }
}

// Carries out a click according to the button's look. A failed button just goes back to idle, and
// the action itself takes another click; busy and done buttons ignore it.
void LvglWindowUserAPP::run_action(ActionButton& action) {
    if (action.look == Look::failed) {
        set_look(action, Look::idle);
        return;
    }
    if (action.look != Look::idle) return;
    // The catalogue refuses such names already; the folder is joined to paths here once more.
    if (!is_app_name(hub_app)) {
        logger->get_logger()->warn("refused app name: {}", quoted_name(hub_app));
        set_look(action, Look::failed);
        return;
    }
    if (&action == &delete_btn) {
        delete_app(hub_app);
        return;
    }
    set_look(action, Look::busy);
    start_download(hub_app, &action == &update_btn);
}

// Downloads into the staging folder on the worker pool and then puts the result in place. The
// outcome comes back through the manager's install status and download_ended, which
// apply_install_status reads.
void LvglWindowUserAPP::start_download(const std::string& folder, bool update) {
    const fs::path staging = tools::fixed_path(staging_parent);
    const LocalAppEntry* installed = installed_as(folder);
    // An update goes to the path where the app is installed now. A new app, or an update whose
    // local entry is not found, goes to the folder of that name under apps_root.
    const fs::path target =
        update && installed ? fs::path(installed->path) : fs::path(tools::fixed_path(apps_root)) / folder;
    const long timeout = static_cast<long>(refresh_timeout.count());
    std::shared_ptr<ILogger> log = logger;
    // A new flag for this download: the job holds its own reference, so resetting the member does
    // not pull it away, and an older job cannot mark this one as ended.
    download_ended = std::make_shared<std::atomic<bool>>(false);
    // Everything is captured by value and the window itself is not captured, so the job does not
    // depend on the window still existing when it runs.
    asio::post(*worker_pool(), [folder, staging, target, timeout, update, log, ended = download_ended] {
        UserAppManager::instance().install(folder, staging.string(), timeout, [&](const fs::path& staged) {
            const std::error_code error =
                update ? update_app_dir(staged, target) : install_app_dir(staged, target);
            if (error)
                log->get_logger()->warn("put {} in place failed: {}", target.string(), error.message());
            return !error;
        });
        *ended = true;
    });
}

// Unlike an install this runs directly in the caller, so the result is known at once and no busy
// look is needed. On failure the list and the hub keep their contents.
void LvglWindowUserAPP::delete_app(const std::string& folder) {
    // An app whose folder is gone already is as the removal leaves it.
    const LocalAppEntry* installed = installed_as(folder);
    const std::error_code error = installed ? remove_app_dir(installed->path) : std::error_code{};
    if (error) {
        logger->get_logger()->warn("remove failed: {}", error.message());
        set_look(delete_btn, Look::failed);
        return;
    }
    set_look(delete_btn, Look::done);
    rebuild_list();
    reflush_hub_btn();
}

void LvglWindowUserAPP::on_hub_entry_click(lv_event_t* e) {
    self_of(e)->open_hub();
}

// on_back_defocus does not clear this flag, so it stays true after the back button loses the focus
// until a tile receives it.
void LvglWindowUserAPP::on_hub_tile_focus(lv_event_t* e) {
    self_of(e)->hub_back_focused = false;
}

void LvglWindowUserAPP::on_hub_tile_click(lv_event_t* e) {
    // The current target is the tile the handler was added to, which carries the folder in its
    // user data; the original target could be a child of it.
    lv_obj_t* tile = static_cast<lv_obj_t*>(lv_event_get_current_target(e));
    if (const auto* folder = static_cast<const std::string*>(lv_obj_get_user_data(tile)))
        self_of(e)->open_detail(*folder);
}

void LvglWindowUserAPP::on_back_focus(lv_event_t* e) {
    LvglWindowUserAPP* self = self_of(e);
    lv_obj_t* button = static_cast<lv_obj_t*>(lv_event_get_current_target(e));
    const bool hub = button == self->hub_back;
    show(hub ? self->hub_back_focused_look : self->detail_back_focused_look, true);
    lv_group_t* group = lv_obj_get_group(button);
    // Brings the group in line when the event arrived while its focus was elsewhere. The check
    // also ends the recursion, because focusing the button sends this event again with the group
    // already on it.
    if (group && lv_group_get_focused(group) != button) lv_group_focus_obj(button);
    LvglInputManager::instance().reset_idle(true);
    if (hub) self->hub_back_focused = true;
}

void LvglWindowUserAPP::on_back_defocus(lv_event_t* e) {
    LvglWindowUserAPP* self = self_of(e);
    lv_obj_t* button = static_cast<lv_obj_t*>(lv_event_get_current_target(e));
    show(button == self->hub_back ? self->hub_back_focused_look : self->detail_back_focused_look, false);
}

void LvglWindowUserAPP::on_hub_back_click(lv_event_t* e) {
    LvglWindowUserAPP* self = self_of(e);
    self->show_page(self->list_page);
    bind_encoder_and_keypad(self->list_group);
}

void LvglWindowUserAPP::on_detail_back_click(lv_event_t* e) {
    LvglWindowUserAPP* self = self_of(e);
    self->show_page(self->hub_page);
    bind_encoder_and_keypad(self->hub_group);
    // Resets all three, since the next app opened may show a different button than this one did.
    for (ActionButton* action : {&self->install_btn, &self->update_btn, &self->delete_btn})
        self->set_look(*action, Look::idle);
}

void LvglWindowUserAPP::on_action_click(lv_event_t* e) {
    LvglWindowUserAPP* self = self_of(e);
    if (ActionButton* action = self->action_of(static_cast<lv_obj_t*>(lv_event_get_current_target(e))))
        self->run_action(*action);
}

void LvglWindowUserAPP::on_hub_focus(lv_group_t* g) {
    auto* self = group_owner<LvglWindowUserAPP>(g);
    lv_obj_t* focused = lv_group_get_focused(g);
    if (!self || !focused) return;
    lv_indev_t* active = lv_indev_active();
    // Only a focus moved by the encoder is remembered; one set by touch or from code outside input
    // handling leaves hub_focus alone.
    if (active && lv_indev_get_type(active) == LV_INDEV_TYPE_ENCODER) self->hub_focus = focused;
    if (focused != self->hub_anchor) lv_group_remove_obj(self->hub_anchor);
}

void LvglWindowUserAPP::on_detail_focus(lv_group_t* g) {
    auto* self = group_owner<LvglWindowUserAPP>(g);
    lv_obj_t* focused = lv_group_get_focused(g);
    if (!self || !focused) return;
    lv_indev_t* active = lv_indev_active();
    if (active && lv_indev_get_type(active) == LV_INDEV_TYPE_ENCODER) self->detail_focus = focused;
    // Passes the focus on from an object that cannot be used, such as an action button that
    // open_detail left hidden. Moving on can call this function again, which then also replaces
    // the detail_focus stored above.
    if (lv_obj_has_flag(focused, LV_OBJ_FLAG_HIDDEN) || lv_obj_has_state(focused, LV_STATE_DISABLED))
        lv_group_focus_next(g);
}

// Bounces the row when the focus runs past its end going forward; at the other edge nothing
// happens.
void LvglWindowUserAPP::on_hub_edge(lv_group_t* g, bool forward) {
    auto* self = group_owner<LvglWindowUserAPP>(g);
    if (self && forward) start_edge_bounce(self->hub_row, self->hub_row_area, forward, &self->bouncing);
}
