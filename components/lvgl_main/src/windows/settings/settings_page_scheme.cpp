/*
 * Supplies the common parts of the settings pages: list buttons, page containers, back buttons,
 * cards and focus groups. A page's init method creates a scheme on the stack, builds its widgets
 * through it and finally enters them in the window's page_map under the list button. Opening and
 * leaving a page swap the list with the page area and bind the encoder and keypad to the matching
 * group. Whatever must outlive the scheme belongs to the window or is freed by a widget's delete
 * event. Click handlers check the window's leave flag, so the release that ends a long press has
 * no further effect.
 */
#include "lvgl_main/windows/settings/settings_page_scheme.h"

#include <cstdlib>

#include "lvgl_main/windows/common/back_button.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/common/window_input.h"

namespace {

constexpr int32_t nav_width = 105;
constexpr int32_t back_size = 35;
constexpr uint32_t first_focus_ms = 33;

// A selector holds the part and the state in separate bits, so one OR joins them; the casts bring
// both enums to the selector's type.
constexpr lv_style_selector_t part_state(lv_part_t part, lv_state_t state) {
    return static_cast<lv_style_selector_t>(part) | static_cast<lv_style_selector_t>(state);
}

lv_color_t card_focused_grey() {
    return lv_color_hex(0x929292);
}

// A left-pointing arrow: a head of two strokes and a shaft, three pixels thick.
bool back_arrow(int32_t x, int32_t y) {
    const int32_t cx = 17;
    const int32_t cy = 17;
    const int32_t dx = x - 10;
    const int32_t dy = std::abs(y - cy);
    // The strokes start at x 10, y 17 and spread by one row per column: at x 19 they are centred
    // on y 8 and y 26.
    const bool head = dx >= 0 && dx <= 9 && std::abs(dx - dy) <= 1;
    // Three rows, y 16 to 18, running from the tip at x 10 to x 26.
    const bool shaft = std::abs(y - cy) <= 1 && x >= 10 && x <= cx + 9;
    return head || shaft;
}

// The common base of the cards. Its width follows its content and its height fills the row, so the
// builders create the width with children and spacers.
lv_obj_t* create_card(lv_obj_t* row) {
    lv_obj_t* card = create_black_panel(row, LV_SIZE_CONTENT, lv_pct(100));
    lv_obj_set_style_radius(card, 33, 0);
    lv_obj_set_style_border_width(card, 4, 0);
    lv_obj_set_style_border_color(card, lv_color_white(), 0);
    lv_obj_set_style_bg_color(card, card_focused_grey(), LV_STATE_FOCUSED);
    // Focusing a card that lies outside the visible part of the row scrolls it into view.
    lv_obj_add_flag(card, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_remove_flag(card, LV_OBJ_FLAG_SCROLLABLE);
    // A plain card does not react to clicks; switch_card and action_card set the flag again.
    lv_obj_remove_flag(card, LV_OBJ_FLAG_CLICKABLE);
    return card;
}

// LV_STATE_USER_1 marks a pressed button; nav_button attaches the selected look to that state.
void on_nav_pressed(lv_event_t* e) {
    lv_obj_add_state(lv_event_get_current_target_obj(e), LV_STATE_USER_1);
}

void on_nav_released(lv_event_t* e) {
    lv_obj_remove_state(lv_event_get_current_target_obj(e), LV_STATE_USER_1);
}

// The button carries two pictures, and this handler and the next one show one while hiding the
// other.
void on_back_focused(lv_event_t* e) {
    auto* back = static_cast<SettingsBackButton*>(lv_event_get_user_data(e));
    lv_obj_add_flag(back->icon, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(back->focused, LV_OBJ_FLAG_HIDDEN);
}

void on_back_defocused(lv_event_t* e) {
    auto* back = static_cast<SettingsBackButton*>(lv_event_get_user_data(e));
    lv_obj_remove_flag(back->icon, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(back->focused, LV_OBJ_FLAG_HIDDEN);
}

// The back button's parts, kept for its focus callbacks as long as the button lives.
void on_back_deleted(lv_event_t* e) {
    delete static_cast<SettingsBackButton*>(lv_event_get_user_data(e));
}

// What a switch card's click needs: the window (a click that ends a long press does nothing) and the
// switch; it goes with the card.
struct CardSwitch {
    LvglWindowSettings* window;
    lv_obj_t* sw;
};

void on_card_deleted(lv_event_t* e) {
    delete static_cast<CardSwitch*>(lv_event_get_user_data(e));
}

// Runs before the page's own VALUE_CHANGED: the release of a long press on the switch toggles it, and
// while that long press leaves the window the toggle is undone and the page never hears of it.
void on_switch_changed_while_leaving(lv_event_t* e) {
    const auto* toggle = static_cast<const CardSwitch*>(lv_event_get_user_data(e));
    if (!SettingsPageScheme::leaving(*toggle->window)) return;
    // Stops the callbacks registered after this one on the switch, which is why switch_card adds
    // it before the page's handler.
    lv_event_stop_processing(e);
    // Changing the state directly sends no VALUE_CHANGED, so undoing the toggle does not call this
    // handler again.
    if (lv_obj_has_state(toggle->sw, LV_STATE_CHECKED)) {
        lv_obj_remove_state(toggle->sw, LV_STATE_CHECKED);
    } else {
        lv_obj_add_state(toggle->sw, LV_STATE_CHECKED);
    }
}

// A member deleted before the timer fired takes the timer with it.
void on_first_member_deleted(lv_event_t* e) {
    lv_timer_delete(static_cast<lv_timer_t*>(lv_event_get_user_data(e)));
}

void on_first_focus(lv_timer_t* timer) {
    auto* first = static_cast<lv_obj_t*>(lv_timer_get_user_data(timer));
    // Must come before the timer is deleted: otherwise a later deletion of the member would delete
    // the same timer a second time.
    lv_obj_remove_event_cb_with_user_data(first, on_first_member_deleted, timer);
    // Deleting the timer in its first run makes it fire once.
    lv_timer_delete(timer);
    lv_group_focus_obj(first);
}

}  // namespace

const lv_image_dsc_t* settings_back_icon() {
    // Static because LVGL keeps the pointer to the image data, which must therefore outlive the
    // buttons that show it.
    static const DrawnIcon icon(back_size, back_size, back_arrow);
    return icon.dsc();
}

const lv_image_dsc_t* settings_back_focused_icon() {
    static const DrawnIcon icon(back_size, back_size, back_arrow, 0x000000);
    return icon.dsc();
}

// The window shares ownership of both bubblers, so they stay alive after the scheme on the
// caller's stack is gone. Each scheme adds its own pair.
SettingsPageScheme::SettingsPageScheme(LvglWindowSettings& window)
    : window_(window),
      nav_bubbler_(std::make_shared<LvEventBubbler>()),
      back_bubbler_(std::make_shared<LvEventBubbler>()) {
    nav_bubbler_->set_policy(window_.nav_policy);
    back_bubbler_->set_policy(window_.nav_policy);
    window_.page_bubblers.push_back(nav_bubbler_);
    window_.page_bubblers.push_back(back_bubbler_);
}

// Handlers passed as clicked receive the window as user data and rely on that. The button still
// has to be entered in page_map by enter or enter_button_only.
lv_obj_t* SettingsPageScheme::nav_button(const SettingsNavLook& look, lv_event_cb_t clicked) {
    lv_obj_t* nav = lv_obj_create(window_.nav_row);
    lv_obj_set_size(nav, nav_width, lv_pct(100));
    lv_obj_set_style_border_width(nav, 0, 0);
    lv_obj_set_style_pad_all(nav, 0, 0);
    lv_obj_add_flag(nav, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_flag(nav, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    // Without this flag a click does not toggle CHECKED, so the state stays under the control of
    // the code that polls the devices.
    lv_obj_remove_flag(nav, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_remove_flag(nav, LV_OBJ_FLAG_SCROLLABLE);

    lv_obj_add_style(nav, &window_.nav_focus_style, LV_STATE_FOCUSED);
    lv_obj_add_style(nav, &window_.nav_focus_style, LV_STATE_FOCUS_KEY);
    lv_obj_add_style(nav, &window_.nav_default_style, LV_STATE_DEFAULT);
    lv_obj_add_style(nav, &window_.nav_selected_style, LV_STATE_USER_1);
    // A look without its own colour takes the focus style for the checked state.
    if (look.checked) {
        lv_obj_set_style_radius(nav, 33, LV_STATE_CHECKED);
        lv_obj_set_style_bg_color(nav, *look.checked, LV_STATE_CHECKED);
    } else {
        lv_obj_add_style(nav, &window_.nav_focus_style, LV_STATE_CHECKED);
    }
    // A button can be checked and pressed at once. The combined selector outranks either state
    // alone, so that case gets its own look.
    const lv_style_selector_t both = LV_STATE_CHECKED | LV_STATE_USER_1;
    if (look.checked_selected) {
        lv_obj_set_style_radius(nav, 33, both);
        lv_obj_set_style_bg_color(nav, *look.checked_selected, both);
        lv_obj_set_style_outline_width(nav, 3, both);
        lv_obj_set_style_outline_color(nav, lv_color_white(), both);
        lv_obj_set_style_outline_opa(nav, LV_OPA_COVER, both);
        // A pad of -3 with a width of 3 draws the outline within the button's own edge, so it
        // takes no space outside.
        lv_obj_set_style_outline_pad(nav, -3, both);
    } else {
        lv_obj_add_style(nav, &window_.nav_selected_style, both);
    }

    lv_obj_t* icon = lv_image_create(nav);
    if (look.icon) lv_image_set_src(icon, look.icon);
    lv_obj_align(icon, LV_ALIGN_TOP_MID, 0, 10);
    lv_obj_t* label = lv_label_create(nav);
    lv_obj_add_style(label, &window_.nav_label_style, 0);
    lv_label_set_text(label, look.label);
    lv_obj_align(label, LV_ALIGN_TOP_MID, 0, 68);

    lv_obj_add_event_cb(nav, on_nav_pressed, LV_EVENT_PRESSED, &window_);
    lv_obj_add_event_cb(nav, on_nav_released, LV_EVENT_RELEASED, &window_);
    lv_obj_add_event_cb(nav, clicked, LV_EVENT_CLICKED, &window_);
    // The button joins the window's bubbler, while its icon and label join the scheme's, which
    // carries the window's nav_policy.
    window_.bubbler->add(nav);
    nav_bubbler_->add(icon);
    nav_bubbler_->add(label);
    return nav;
}

lv_obj_t* SettingsPageScheme::page_container() {
    lv_obj_t* page = create_black_panel(window_.page_area, lv_pct(100), lv_pct(100));
    lv_obj_center(page);
    lv_obj_remove_flag(page, LV_OBJ_FLAG_SCROLLABLE);
    // Pages are built hidden, and open_page reveals both the page and the page area around it.
    lv_obj_add_flag(page, LV_OBJ_FLAG_HIDDEN);
    window_.bubbler->add(page);
    return page;
}

// The returned copy holds plain widget pointers. The heap copy serves the focus callbacks and is
// freed with the button, so callers need not release anything.
SettingsBackButton SettingsPageScheme::back_button(lv_obj_t* page) {
    const BackButtonParts parts =
        create_back_button(page, settings_back_icon(), settings_back_focused_icon(), 1);
    lv_obj_align(parts.button, LV_ALIGN_TOP_LEFT, 0, 0);
    auto* back = new SettingsBackButton{parts.icon, parts.focused, parts.button};

    lv_obj_add_event_cb(back->button, on_back_focused, LV_EVENT_FOCUSED, back);
    lv_obj_add_event_cb(back->button, on_back_defocused, LV_EVENT_DEFOCUSED, back);
    // Added before any handler of the page itself, so that it can stop the event for those that
    // follow.
    lv_obj_add_event_cb(back->button, on_back_clicked, LV_EVENT_CLICKED, &window_);
    lv_obj_add_event_cb(back->button, on_back_deleted, LV_EVENT_DELETE, back);
    for (lv_obj_t* part : {parts.icon, parts.focused, parts.circle, parts.focused_icon})
        back_bubbler_->add(part);
    window_.bubbler->add(back->button);
    return *back;
}

lv_obj_t* SettingsPageScheme::title(lv_obj_t* page, const char* text) {
    lv_obj_t* label = lv_label_create(page);
    lv_obj_add_style(label, &window_.title_style, 0);
    lv_label_set_text(label, text);
    lv_obj_align(label, LV_ALIGN_TOP_MID, 0, lv_pct(5));
    window_.bubbler->add(label);
    return label;
}

// A strip at the bottom of the page, 130 px high, that places cards from the left with 16 px
// between them and scrolls sideways when they do not fit.
lv_obj_t* SettingsPageScheme::card_row(lv_obj_t* page) {
    lv_obj_t* row = create_black_panel(page, lv_pct(100), 130);
    lv_obj_align(row, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_set_style_pad_row(row, 16, 0);
    lv_obj_set_style_pad_column(row, 16, 0);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(row, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_START);
    lv_obj_set_scroll_dir(row, LV_DIR_HOR);
    window_.bubbler->add(row);
    return row;
}

// An unpainted box next to the anchor. The cards take their width from their content, so the box
// acts as a margin. It is placed once and does not follow the anchor afterwards.
lv_obj_t* SettingsPageScheme::spacer(lv_obj_t* parent, int32_t w, int32_t h, lv_obj_t* anchor, bool right) {
    lv_obj_t* space = lv_obj_create(parent);
    lv_obj_remove_style_all(space);
    lv_obj_set_size(space, w, h);
    lv_obj_align_to(space, anchor, right ? LV_ALIGN_OUT_RIGHT_MID : LV_ALIGN_OUT_LEFT_MID, 0, 0);
    return space;
}

lv_obj_t* SettingsPageScheme::card(lv_obj_t* row) {
    lv_obj_t* plain = create_card(row);
    window_.bubbler->add(plain);
    return plain;
}

SettingsInfoCard SettingsPageScheme::info_card(lv_obj_t* row, const char* subtitle) {
    SettingsInfoCard info;
    info.card = create_card(row);
    lv_obj_t* sub = lv_label_create(info.card);
    lv_obj_add_style(sub, &window_.title_style, 0);
    lv_label_set_text(sub, subtitle);
    lv_obj_align(sub, LV_ALIGN_TOP_LEFT, 26, 20);
    // Has no height and so adds nothing but width, which leaves room for a value longer than the
    // subtitle.
    spacer(info.card, 150, 0, sub, true);
    info.value = lv_label_create(info.card);
    lv_obj_add_style(info.value, &window_.ip_style, 0);
    // Starts empty; the page writes the value later through the returned label.
    lv_label_set_text(info.value, "");
    lv_obj_align(info.value, LV_ALIGN_BOTTOM_RIGHT, -26, -20);
    window_.bubbler->add(info.card);
    return info;
}

// Either the card or the switch itself can be clicked, and both ways end in VALUE_CHANGED on the
// switch. With a null changed handler, the caller has to read the switch's state itself, as the
// Wi-Fi page does.
SettingsSwitchCard SettingsPageScheme::switch_card(lv_obj_t* row, const char* subtitle, lv_event_cb_t changed,
                                                   void* user_data) {
    SettingsSwitchCard entry;
    entry.card = create_card(row);
    lv_obj_add_flag(entry.card, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_t* sub = lv_label_create(entry.card);
    lv_obj_add_style(sub, &window_.title_style, 0);
    lv_label_set_text(sub, subtitle);
    lv_obj_align(sub, LV_ALIGN_TOP_MID, 0, 20);
    spacer(entry.card, 26, 1, sub, false);
    spacer(entry.card, 26, 1, sub, true);

    entry.sw = lv_switch_create(entry.card);
    lv_obj_set_size(entry.sw, 68, 40);
    lv_obj_set_style_bg_color(entry.sw, lv_color_hex(0x5E5E5E), 0);
    lv_obj_set_style_bg_opa(entry.sw, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(entry.sw, 20, 0);
    lv_obj_set_style_outline_width(entry.sw, 0, 0);
    // When on, the track turns white and the knob black; when off, a white knob lies on a grey
    // track.
    lv_obj_set_style_bg_color(entry.sw, lv_color_white(), part_state(LV_PART_INDICATOR, LV_STATE_CHECKED));
    lv_obj_set_style_bg_color(entry.sw, lv_color_white(), LV_PART_KNOB);
    lv_obj_set_style_bg_color(entry.sw, lv_color_black(), part_state(LV_PART_KNOB, LV_STATE_CHECKED));
    lv_obj_set_style_border_width(entry.sw, 0, part_state(LV_PART_KNOB, LV_STATE_CHECKED));
    lv_obj_align(entry.sw, LV_ALIGN_BOTTOM_MID, 0, -20);
    spacer(entry.card, 26, 1, entry.sw, false);
    spacer(entry.card, 26, 1, entry.sw, true);

    // Shared by the three callbacks below and freed when the card is deleted, so it lives as long
    // as the switch inside the card.
    auto* toggle = new CardSwitch{&window_, entry.sw};
    lv_obj_add_event_cb(entry.card, on_switch_card_clicked, LV_EVENT_CLICKED, toggle);
    lv_obj_add_event_cb(entry.card, on_card_deleted, LV_EVENT_DELETE, toggle);
    // Must be added before the page's handler, because callbacks run in the order they were added
    // and this one may stop the event.
    lv_obj_add_event_cb(entry.sw, on_switch_changed_while_leaving, LV_EVENT_VALUE_CHANGED, toggle);
    if (changed) lv_obj_add_event_cb(entry.sw, changed, LV_EVENT_VALUE_CHANGED, user_data);
    window_.bubbler->add(entry.card);
    window_.bubbler->add(entry.sw);
    return entry;
}

// Both the icon and the handler may be null; the card then stays without a picture or without an
// action.
SettingsActionCard SettingsPageScheme::action_card(lv_obj_t* row, const lv_image_dsc_t* icon,
                                                   lv_event_cb_t clicked, void* user_data) {
    SettingsActionCard action;
    action.card = create_card(row);
    lv_obj_add_flag(action.card, LV_OBJ_FLAG_CLICKABLE);
    action.icon = lv_image_create(action.card);
    if (icon) lv_image_set_src(action.icon, icon);
    lv_obj_center(action.icon);
    spacer(action.card, 52, 1, action.icon, false);
    spacer(action.card, 52, 1, action.icon, true);
    if (clicked) lv_obj_add_event_cb(action.card, clicked, LV_EVENT_CLICKED, user_data);
    window_.bubbler->add(action.card);
    return action;
}

// The order of the members is the order in which the encoder visits them, and wrapping joins the
// last to the first.
lv_group_t* SettingsPageScheme::focus_group(std::initializer_list<lv_obj_t*> members,
                                            bool first_focus_timer) {
    lv_group_t* g = lv_group_create();
    lv_group_set_wrap(g, true);
    for (lv_obj_t* member : members) lv_group_add_obj(g, member);
    // Installed after the members are added, so filling the group does not run it.
    lv_group_set_focus_cb(g, skip_hidden_members);
    // The size check protects the access to the first member. The timer focuses that member about
    // 33 ms later, and the delete callback removes the timer if the member goes first.
    if (first_focus_timer && members.size() > 0) {
        lv_obj_t* first = *members.begin();
        lv_timer_t* timer = lv_timer_create(on_first_focus, first_focus_ms, first);
        lv_obj_add_event_cb(first, on_first_member_deleted, LV_EVENT_DELETE, timer);
    }
    return g;
}

// try_emplace keeps an existing entry, so entering the same button twice leaves the first view in
// place. The state starts at 0.
void SettingsPageScheme::enter(lv_obj_t* nav, SettingsPageView view) {
    window_.page_map.try_emplace(nav, SettingsPage{0, {std::move(view)}});
}

// An entry with no views can carry a state, but open_page refuses to open it.
void SettingsPageScheme::enter_button_only(lv_obj_t* nav) {
    window_.page_map.try_emplace(nav, SettingsPage{});
}

void SettingsPageScheme::open_clicked(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    open_page(*window, lv_event_get_current_target_obj(e));
}

// All checks come before the first change, so a false result leaves the screen and the input group
// as they were. Callers use the result to decide whether to start their own work.
bool SettingsPageScheme::open_page(LvglWindowSettings& window, lv_obj_t* nav) {
    if (leaving(window)) return false;
    const auto entry = window.page_map.find(nav);
    if (entry == window.page_map.end() || entry->second.views.empty()) return false;
    const SettingsPageView& view = entry->second.views.front();
    lv_obj_add_flag(window.nav_list, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(window.page_area, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(view.page, LV_OBJ_FLAG_HIDDEN);
    // From here on, encoder and keys move among the page's members instead of the list.
    bind_encoder_and_keypad(view.group);
    return true;
}

// The counterpart of open_page. A null page is accepted, and the list and its group are restored
// all the same.
void SettingsPageScheme::leave_page(LvglWindowSettings& window, lv_obj_t* page) {
    if (page) lv_obj_add_flag(page, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(window.page_area, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(window.nav_list, LV_OBJ_FLAG_HIDDEN);
    bind_encoder_and_keypad(window.group);
}

bool SettingsPageScheme::leaving(const LvglWindowSettings& window) {
    return window.leave;
}

void SettingsPageScheme::on_switch_card_clicked(lv_event_t* e) {
    const auto* toggle = static_cast<const CardSwitch*>(lv_event_get_user_data(e));
    if (leaving(*toggle->window)) return;
    if (lv_obj_has_state(toggle->sw, LV_STATE_CHECKED)) {
        lv_obj_remove_state(toggle->sw, LV_STATE_CHECKED);
    } else {
        lv_obj_add_state(toggle->sw, LV_STATE_CHECKED);
    }
    // Setting the state sends no event, so it is sent here; handlers then see the same event as
    // when the switch itself is used.
    lv_obj_send_event(toggle->sw, LV_EVENT_VALUE_CHANGED, nullptr);
}

// The click that ends a long press leaving the window closes nothing, and the page's own back steps
// after this one do not run: the input already belongs to the next window.
void SettingsPageScheme::on_back_clicked(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    if (leaving(*window)) {
        lv_event_stop_processing(e);
        return;
    }
    // The page is taken to be the button's parent, so the back button must be a direct child of
    // its page.
    leave_page(*window, lv_obj_get_parent(lv_event_get_current_target_obj(e)));
}

// Moves the focus on from a hidden member, such as the hidden HID and U-disk cards on the USB
// page.
void SettingsPageScheme::skip_hidden_members(lv_group_t* group) {
    // Moving the focus calls this again; the outer call does the walking.
    static bool walking = false;
    if (walking) return;
    walking = true;
    // Limited to one step per member, so a group whose members are all hidden cannot loop forever.
    for (uint32_t left = lv_group_get_obj_count(group); left > 0; --left) {
        lv_obj_t* focused = lv_group_get_focused(group);
        if (!focused || !lv_obj_has_flag(focused, LV_OBJ_FLAG_HIDDEN)) break;
        lv_group_focus_next(group);
        // The focus did not move, so there is no other member to go to.
        if (lv_group_get_focused(group) == focused) break;
    }
    walking = false;
}
