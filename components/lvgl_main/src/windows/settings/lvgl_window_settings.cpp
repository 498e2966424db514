/*
 * Builds and runs the settings window: a row of nav buttons, the pages behind them, and overlays
 * that can take the place of the row. The create method makes the widgets, waits a bounded time to
 * learn whether Wi-Fi is present, then forms the focus group. After that, resume shows the button
 * list, tick drives overlays, highlights and page refreshes, pause detaches input and hides the
 * window, and destroy deletes the widgets. page_map links a nav button to its page, and the hidden
 * flag of page_area tells tick whether a page is open. The LVGL callbacks pass their results to
 * tick through current_nav, wifi_hold and leave.
 */
#include "lvgl_main/windows/settings/lvgl_window_settings.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "devices/factory_reset.h"
#include "devices/hdmi_dev.h"
#include "devices/mdns_dev.h"
#include "devices/ssh_dev.h"
#include "devices/usb_dev.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/group_owner.h"
#include "lvgl_main/windows/common/row_scrolling.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/common/window_pictures.h"
#include "lvgl_main/windows/settings/wifi/wifi_state.h"
#include "tools/kv_store.h"
#include "vormand_lvgl_fonts.h"

namespace {

// The deadline is checked only between sleeps, so the wait can overrun status_wait by about one
// step: with 120 ms it looks at roughly 0, 50, 100 and 150 ms, then gives up.
constexpr auto status_poll_step = std::chrono::milliseconds(50);
constexpr std::int64_t nav_idle_ms = 2000;

// lv_style_init has to come first, because the setters add properties to an initialised style.
// Widgets keep a pointer to the style, so it must outlive them.
void init_text_style(lv_style_t* style, const lv_font_t* font) {
    lv_style_init(style);
    lv_style_set_text_font(style, font);
    lv_style_set_text_color(style, lv_color_white());
}

// The steps of the wait for the first status: need_exit first, then the status copy.
enum class StatusWait { wait, present, absent };

// A missing need_exit counts as a request to exit, so the wait ends at once. An empty server_type
// means the status is not filled in yet. After that only whether has_wlan_ip is set matters, not
// the value it holds. The shared lock covers both reads, so they belong to the same status.
StatusWait first_status(GuardedBasicStatus* source) {
    const auto stop = KVStore::instance().get_bool("need_exit");
    if (!stop || *stop) return StatusWait::absent;
    if (!source) return StatusWait::absent;
    std::shared_lock lock(source->lock);
    if (source->status.server_type.empty()) return StatusWait::wait;
    return source->status.has_wlan_ip.has_value() ? StatusWait::present : StatusWait::absent;
}

}  // namespace

// Returns true at most once per whole second of the clock. The first call only records the second.
// Calls at 10.2, 10.9, 11.0 and 14.5 s give false, false, true, true: skipped seconds are not made
// up for, and a time that goes back gives false.
bool SecondGate::due(std::chrono::steady_clock::time_point now) {
    const int64_t second = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    if (!second_) {
        second_ = second;
        return false;
    }
    if (second <= *second_) return false;
    second_ = second;
    return true;
}

LvglWindowSettings::LvglWindowSettings(InitReso& reso)
    : logger(reso.logger),
      status_bar(reso.status_bar),
      ui_state(reso.ui_state),
      status_source(reso.status_source),
      devices(reso.devices),
      factory_reset(reso.factory_reset),
      clock(reso.clock ? reso.clock : tools::steady_clock()),
      status_wait(reso.status_wait),
      overlays(reso.overlays) {
    // A device the caller left null falls back to the shared one, so the pages can use these
    // pointers without a null check. A caller that supplies its own keeps it.
    if (!devices.usb_hid) devices.usb_hid = &USB::devices().hid;
    if (!devices.usb_udisk) devices.usb_udisk = &USB::devices().udisk;
    if (!devices.usb_panel) devices.usb_panel = &USB::devices().panel;
    if (!devices.usb_ncm) devices.usb_ncm = &USB::devices().ncm;
    if (!devices.hdmi_in) devices.hdmi_in = &HDMI::devices().in;
    if (!devices.hdmi_loopout) devices.hdmi_loopout = &HDMI::devices().loopout;
    if (!devices.ssh) devices.ssh = &SSH::dev();
    if (!devices.mdns) devices.mdns = &MDNS::dev();
    if (!factory_reset) factory_reset = reset_to_default;
}

LvglWindowSettings::~LvglWindowSettings() {
    // The widgets refer to these styles, so they are deleted before lv_style_reset frees the style
    // properties.
    destroy();
    for (lv_style_t* style : {&title_style, &ip_style, &nav_label_style, &nav_focus_style, &nav_default_style,
                              &nav_selected_style}) {
        lv_style_reset(style);
    }
}

// The order matters: styles, bubbler, nav_row and page_area must exist before the pages are built,
// and the nav group needs both the finished buttons and the answer about Wi-Fi. The window stays
// hidden until resume.
void LvglWindowSettings::create() {
    policy = std::make_shared<LvWindowSettingsEventBubblePolicy>();
    bubbler = std::make_shared<LvEventBubbler>();
    bubbler->set_policy(policy);

    init_text_style(&title_style, &vormand_font_24);
    init_text_style(&ip_style, &vormand_font_22);
    init_text_style(&nav_label_style, &vormand_font_18);

    root = create_black_panel(lv_screen_active(), lv_display_get_horizontal_resolution(nullptr),
                              lv_display_get_vertical_resolution(nullptr));
    lv_obj_align(root, LV_ALIGN_TOP_LEFT, 0, 0);
    lv_obj_remove_flag(root, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(root, on_long_press, LV_EVENT_LONG_PRESSED, this);
    if (status_bar) status_bar->create(root);

    content = create_window_screen(root);
    for (auto flag : {LV_OBJ_FLAG_SCROLLABLE, LV_OBJ_FLAG_SCROLL_ELASTIC, LV_OBJ_FLAG_SCROLL_MOMENTUM,
                      LV_OBJ_FLAG_SCROLL_CHAIN_HOR, LV_OBJ_FLAG_SCROLL_CHAIN_VER}) {
        lv_obj_remove_flag(content, flag);
    }
    bubbler->add(content);
    // What an overlay creates directly in content here lies beneath nav_list and page_area, since
    // LVGL draws later siblings on top. That is why tick hides nav_list while an overlay is
    // active.
    for (const auto& overlay : overlays) overlay->init(content);

    nav_list = create_black_panel(content, lv_pct(100), lv_pct(100));
    bubbler->add(nav_list);
    page_area = create_black_panel(content, lv_pct(100), lv_pct(100));
    bubbler->add(page_area);
    lv_obj_add_flag(page_area, LV_OBJ_FLAG_HIDDEN);
    lv_obj_scroll_to_view(nav_list, LV_ANIM_OFF);

    lv_obj_t* title = lv_label_create(nav_list);
    lv_obj_add_style(title, &title_style, 0);
    lv_label_set_text_static(title, "Settings");
    lv_obj_align(title, LV_ALIGN_TOP_MID, 0, lv_pct(5));
    bubbler->add(title);

    nav_row = create_black_panel(nav_list, lv_pct(100), 126);
    lv_obj_align(nav_row, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_set_style_pad_row(nav_row, 20, 0);
    lv_obj_set_style_pad_column(nav_row, 20, 0);
    lv_obj_set_flex_flow(nav_row, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(nav_row, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_START);
    // LVGL computes positions lazily, so without this update the coordinates read next could be
    // stale. They are kept as the row's resting area for the edge bounce.
    lv_obj_update_layout(nav_row);
    lv_obj_get_coords(nav_row, &nav_row_area);
    bubbler->add(nav_row);

    lv_style_init(&nav_focus_style);
    lv_style_set_outline_width(&nav_focus_style, 0);
    lv_style_set_outline_opa(&nav_focus_style, LV_OPA_TRANSP);
    lv_style_init(&nav_default_style);
    lv_style_set_radius(&nav_default_style, 33);
    lv_style_set_bg_color(&nav_default_style, lv_color_make(54, 54, 54));
    lv_style_set_bg_opa(&nav_default_style, LV_OPA_COVER);
    lv_style_init(&nav_selected_style);
    lv_style_set_radius(&nav_selected_style, 33);
    lv_style_set_bg_color(&nav_selected_style, lv_color_make(146, 146, 146));
    lv_style_set_outline_opa(&nav_selected_style, LV_OPA_COVER);
    lv_style_set_outline_width(&nav_selected_style, 3);
    lv_style_set_outline_color(&nav_selected_style, lv_color_white());
    // The outline is 3 wide and starts 3 inside the edge, so it ends exactly at the button's
    // border and takes no room from its neighbours.
    lv_style_set_outline_pad(&nav_selected_style, -3);
    nav_policy = std::make_shared<LvWindowSettingsBtnEventBubblePolicy>();

    ui_init_all().unwrap();
    wait_for_first_status();
    build_nav_group();
}

// Runs while the windows are registered, before the UI loop: bounded, so a server type that never becomes
// known (no server file) cannot keep the UI from starting.
void LvglWindowSettings::wait_for_first_status() {
    // This uses the real steady clock, not the clock member, because the loop really sleeps. The
    // status is read before the deadline is tested, so even a zero status_wait gets one look.
    const auto deadline = std::chrono::steady_clock::now() + status_wait;
    for (;;) {
        const StatusWait step = first_status(status_source);
        if (step != StatusWait::wait) {
            wifi_present = step == StatusWait::present;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            logger->get_logger()->warn("[{}] no status within {} ms; the Wi-Fi page is left out", __func__,
                                       status_wait.count());
            wifi_present = false;
            return;
        }
        std::this_thread::sleep_for(status_poll_step);
    }
}

// The order of joining is the order in which encoder and keys move through the buttons, and
// last_nav ends up as the last one joined. A null button is skipped, so an entry without a button
// needs no special case.
void LvglWindowSettings::build_nav_group() {
    group = create_owned_group(this);
    // Without wrapping, a step past either end leaves the focus where it is, and LVGL calls the
    // edge callback instead.
    lv_group_set_wrap(group, false);
    const auto join = [this](lv_obj_t* nav) {
        if (!nav) return;
        lv_group_add_obj(group, nav);
        last_nav = nav;
    };
    if (wifi_present) {
        join(wifi_nav);
    } else if (wifi_nav) {
        // The Wi-Fi page has already been built by now; hiding its button and keeping it out of
        // the group is what leaves it out.
        lv_obj_add_flag(wifi_nav, LV_OBJ_FLAG_HIDDEN);
    }
    for (lv_obj_t* nav : {eth_nav, usb_nav, hdmi_nav, ssh_nav, mdns_nav, ts_nav, al_nav, panel_nav})
        join(nav);
    // Being hidden and outside the group, this button can be neither touched nor reached by
    // stepping through the row.
    if (user_nav) lv_obj_add_flag(user_nav, LV_OBJ_FLAG_HIDDEN);
    join(help_nav);
    // Set after the members joined, so that adding the first one does not run them.
    lv_group_set_focus_cb(group, on_nav_focus);
    lv_group_set_edge_cb(group, on_nav_edge);

    first_nav = wifi_present && wifi_nav ? wifi_nav : eth_nav;
    if (first_nav) lv_group_focus_obj(first_nav);
    // Assigned directly as well, so the selection does not depend on the focus callback having
    // run, and it is null when there is no first button.
    current_nav = first_nav;
}

void LvglWindowSettings::resume(const WindowPrevStatus&) {
    LvglInputManager::instance().reset_idle(true);
    lv_obj_remove_flag(root, LV_OBJ_FLAG_HIDDEN);
    // Closes whatever page was open when the window was left, so each visit starts at the button
    // list.
    for (auto& [nav, page] : page_map) {
        for (auto& view : page.views) {
            if (view.page) lv_obj_add_flag(view.page, LV_OBJ_FLAG_HIDDEN);
        }
    }
    lv_obj_add_flag(page_area, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(nav_list, LV_OBJ_FLAG_HIDDEN);
    // Closing the Help page this way re-arms its reset as its back button does, so that clicks made
    // before the window was left never count towards a factory reset.
    help_rearm();
    // The selection and the key follow the same button from here on.
    if (first_nav) lv_group_focus_obj(first_nav);
    current_nav = first_nav;
    bind_encoder_and_keypad(group);
    // Clears the long press that ended the previous visit; otherwise the first tick would leave
    // again.
    leave = false;
}

WindowStatus LvglWindowSettings::tick() {
    auto& input = LvglInputManager::instance();
    if (status_bar) status_bar->update();
    // Overlays are polled only while no page is open. They are asked in order and the first to
    // answer true takes the tick, so highlights and page handlers are skipped until it is done.
    if (lv_obj_has_flag(page_area, LV_OBJ_FLAG_HIDDEN)) {
        for (const auto& overlay : overlays) {
            if (overlay->poll(input.last_input_ms())) {
                lv_obj_add_flag(nav_list, LV_OBJ_FLAG_HIDDEN);
                overlay->update();
                return {WindowStatus::stay, ""};
            }
        }
        // With no page open and no overlay active, a hidden list means an overlay has just ended.
        // The list comes back and input is bound to the nav group again.
        if (lv_obj_has_flag(nav_list, LV_OBJ_FLAG_HIDDEN)) {
            lv_obj_remove_flag(nav_list, LV_OBJ_FLAG_HIDDEN);
            bind_encoder_and_keypad(group);
        }
    }

    if (input.idle_for(nav_idle_ms)) {
        for (auto& [nav, page] : page_map) lv_obj_remove_state(nav, LV_STATE_PRESSED | LV_STATE_USER_1);
        // Arms the hold that makes the first encoder step after a pause only bring back the
        // highlight. The null test matters because current_nav and wifi_nav could both be null and
        // would compare equal.
        if (current_nav && current_nav == wifi_nav) wifi_hold = 1;
    } else {
        for (auto& [nav, page] : page_map) {
            if (page.state != 0) {
                lv_obj_add_state(nav, LV_STATE_CHECKED);
            } else {
                lv_obj_remove_state(nav, LV_STATE_CHECKED);
            }
            // The highlight is taken from every button before it is given to current_nav, so one
            // button has it at a time. This also clears the marks on_nav_edge puts on both ends.
            lv_obj_remove_state(nav, LV_STATE_PRESSED | LV_STATE_USER_1);
        }
        if (current_nav) lv_obj_add_state(current_nav, LV_STATE_USER_1);
    }

    (void)sps_poll_all();
    (void)sps_update_all();
    return {leave ? WindowStatus::leave : WindowStatus::stay, ""};
}

// Open pages are ended while their widgets still exist and before input is detached. The root
// checks let this run when the window is not built.
void LvglWindowSettings::pause() {
    // A window left with the User page open would otherwise keep the screen frozen.
    if (root && page_shown(user_nav)) user_leave();
    // Left with the Wi-Fi page open, the page's run ends as through its back button, so an access point
    // started for set-up does not run on unseen while the next resume closes the page.
    if (root && page_shown(wifi_nav)) WifiState::page_exit();
    bind_encoder_and_keypad(nullptr);
    if (root) lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
}

void LvglWindowSettings::destroy() {
    // Makes a second call harmless, such as the destructor's after an explicit destroy.
    if (!root) return;
    user_stop();
    // The groups go first: deleting a focused member refocuses its group, and the callbacks would then
    // reach nav buttons already deleted.
    for (auto& [nav, page] : page_map) {
        for (auto& view : page.views) {
            if (view.group) lv_group_delete(view.group);
        }
    }
    delete_owned_group(group);
    group = nullptr;
    lv_obj_delete(root);
    if (status_bar) status_bar->reset();
    page_map.clear();
    page_bubblers.clear();
    // Every child went with root, so these pointers would dangle. Null makes page_shown and
    // page_of answer that there is no page, and root doubles as the sign that the window is built.
    for (lv_obj_t** obj : {&root, &content, &nav_list, &nav_row, &page_area, &first_nav, &last_nav,
                           &current_nav, &wifi_nav, &eth_nav, &usb_nav, &hdmi_nav, &ssh_nav, &mdns_nav,
                           &ts_nav, &al_nav, &panel_nav, &help_nav, &user_nav}) {
        *obj = nullptr;
    }
}

WindowPreview LvglWindowSettings::preview() {
    return WindowPictures::of(picture_set, *logger).preview();
}

std::vector<WindowPreview> LvglWindowSettings::anims() {
    return WindowPictures::of(picture_set, *logger).anims();
}

// Builds in table order and stops at the first page that fails, returning its name as the error.
// Pages built before it stay in place until destroy.
Result<void, std::string> LvglWindowSettings::ui_init_all() {
    // The User page is built before the Help page.
    static constexpr TableEntry builders[] = {
        {"wifi", &LvglWindowSettings::wifi_ui_init},   {"eth", &LvglWindowSettings::eth_ui_init},
        {"usb", &LvglWindowSettings::usb_ui_init},     {"hdmi", &LvglWindowSettings::hdmi_ui_init},
        {"ssh", &LvglWindowSettings::ssh_ui_init},     {"mdns", &LvglWindowSettings::mdns_ui_init},
        {"ts", &LvglWindowSettings::ts_ui_init},       {"al", &LvglWindowSettings::al_ui_init},
        {"panel", &LvglWindowSettings::panel_ui_init}, {"user", &LvglWindowSettings::user_ui_init},
        {"help", &LvglWindowSettings::help_ui_init},
    };
    for (const auto& entry : builders) {
        if (!(this->*entry.handler)()) {
            logger->get_logger()->error("[{}] the {} page could not be built", __func__, entry.name);
            return std::unexpected(std::string(entry.name));
        }
    }
    return {};
}

// Returns the names of the entries whose handler answered true; it has no error case of its own.
// Pages without a poll step are simply not in the table.
Result<std::vector<std::string>, std::string> LvglWindowSettings::sps_poll_all() {
    static constexpr TableEntry polls[] = {
        {"wifi", &LvglWindowSettings::wifi_sps_poll}, {"eth", &LvglWindowSettings::eth_sps_poll},
        {"usb", &LvglWindowSettings::usb_sps_poll},   {"hdmi", &LvglWindowSettings::hdmi_sps_poll},
        {"ssh", &LvglWindowSettings::ssh_sps_poll},   {"mdns", &LvglWindowSettings::mdns_sps_poll},
        {"ts", &LvglWindowSettings::ts_sps_poll},
    };
    return run_table(polls);
}

Result<std::vector<std::string>, std::string> LvglWindowSettings::sps_update_all() {
    static constexpr TableEntry updates[] = {
        {"wifi", &LvglWindowSettings::wifi_sps_update},   {"eth", &LvglWindowSettings::eth_sps_update},
        {"usb", &LvglWindowSettings::usb_sps_update},     {"hdmi", &LvglWindowSettings::hdmi_sps_update},
        {"ssh", &LvglWindowSettings::ssh_sps_update},     {"mdns", &LvglWindowSettings::mdns_sps_update},
        {"ts", &LvglWindowSettings::ts_sps_update},       {"al", &LvglWindowSettings::al_sps_update},
        {"panel", &LvglWindowSettings::panel_sps_update}, {"help", &LvglWindowSettings::help_sps_update},
        {"user", &LvglWindowSettings::user_sps_update},
    };
    return run_table(updates);
}

// Unlike the build, a false answer does not stop the run: if wifi and usb answer true and eth
// false, the result is wifi, usb.
std::vector<std::string> LvglWindowSettings::run_table(std::span<const TableEntry> table) {
    std::vector<std::string> answered;
    for (const auto& entry : table) {
        if ((this->*entry.handler)()) answered.emplace_back(entry.name);
    }
    return answered;
}

// Creates no button or page, but must return true because ui_init_all takes false as a failed
// build.
bool LvglWindowSettings::ts_ui_init() {
    return true;
}

bool LvglWindowSettings::ts_sps_poll() {
    return true;
}

bool LvglWindowSettings::ts_sps_update() {
    return true;
}

// The position of the name in entry_names is the index into buttons, so both lists must keep the
// same order; a new entry has to go into the same place in each. An unknown name gives null.
lv_obj_t* LvglWindowSettings::nav_button(std::string_view entry) const {
    lv_obj_t* const buttons[] = {wifi_nav, eth_nav, usb_nav,   hdmi_nav, ssh_nav, mdns_nav,
                                 ts_nav,   al_nav,  panel_nav, help_nav, user_nav};
    const auto* name = std::find(std::begin(entry_names), std::end(entry_names), entry);
    return name == std::end(entry_names) ? nullptr : buttons[name - std::begin(entry_names)];
}

SettingsPage* LvglWindowSettings::page(std::string_view entry) {
    return page_of(nav_button(entry));
}

// Accepts null and unknown buttons. The pointer refers into page_map and is not valid after
// destroy clears the map.
SettingsPage* LvglWindowSettings::page_of(lv_obj_t* nav) {
    const auto found = nav ? page_map.find(nav) : page_map.end();
    return found == page_map.end() ? nullptr : &found->second;
}

bool LvglWindowSettings::nav_list_shown() const {
    return nav_list && !lv_obj_has_flag(nav_list, LV_OBJ_FLAG_HIDDEN);
}

// Looks only at the first view's own hidden flag, not at its parents, so hiding root or page_area
// does not change the answer.
bool LvglWindowSettings::page_shown(lv_obj_t* nav) const {
    const auto found = nav ? page_map.find(nav) : page_map.end();
    return found != page_map.end() && !found->second.views.empty() && found->second.views.front().page &&
           !lv_obj_has_flag(found->second.views.front().page, LV_OBJ_FLAG_HIDDEN);
}

bool LvglWindowSettings::page_area_shown() const {
    return page_area && !lv_obj_has_flag(page_area, LV_OBJ_FLAG_HIDDEN);
}

// Not a plain query like page_shown: when the page is open it also calls reset_idle, so use it
// from the refresh of an open page and not just to ask.
SettingsPageView* LvglWindowSettings::shown_view(lv_obj_t* nav) {
    if (!nav) return nullptr;
    const auto found = page_map.find(nav);
    if (found == page_map.end() || found->second.views.empty()) return nullptr;
    SettingsPageView& view = found->second.views.front();
    if (!view.page || lv_obj_has_flag(view.page, LV_OBJ_FLAG_HIDDEN)) return nullptr;
    LvglInputManager::instance().reset_idle(false);
    return &view;
}

// Each caller keeps its own gate, so one page using up a second does not take it from another. The
// time comes from the clock given at construction.
bool LvglWindowSettings::second_passed(SecondGate& gate) {
    return gate.due(clock());
}

// Only sets a flag, so the window is not left in the middle of LVGL's event handling; tick reports
// it at its end.
void LvglWindowSettings::on_long_press(lv_event_t* e) {
    static_cast<LvglWindowSettings*>(lv_event_get_user_data(e))->leave = true;
}

// current_nav follows the focus whatever moved it, so the selected look and the key's target never part.
void LvglWindowSettings::on_nav_focus(lv_group_t* g) {
    auto* self = group_owner<LvglWindowSettings>(g);
    lv_obj_t* focused = lv_group_get_focused(g);
    if (!self || !focused) return;
    self->current_nav = focused;
    lv_indev_t* active = lv_indev_active();
    // Focus moved by code or by another input type is left alone; only an encoder step is held
    // back.
    if (!active || lv_indev_get_type(active) != LV_INDEV_TYPE_ENCODER) return;
    // With the hold armed on Wi-Fi, the first step lands on eth_nav, the hold is cleared and focus
    // goes back, which runs this callback again and sets current_nav to Wi-Fi. The second step
    // then really moves to eth_nav.
    if (self->wifi_hold != 0 && focused == self->eth_nav) {
        self->wifi_hold = 0;
        lv_group_focus_prev(g);
    }
}

void LvglWindowSettings::on_nav_edge(lv_group_t* g, bool forward) {
    auto* self = group_owner<LvglWindowSettings>(g);
    if (!self) return;
    if (self->wifi_hold != 0 && forward) return;
    // The flag is handed to the bounce below, so further steps against the edge do not start a
    // second one over it.
    if (self->bouncing) return;
    start_edge_bounce(self->nav_row, self->nav_row_area, forward, &self->bouncing);
    if (self->first_nav) lv_obj_add_state(self->first_nav, LV_STATE_USER_1);
    if (self->last_nav) lv_obj_add_state(self->last_nav, LV_STATE_USER_1);
}
