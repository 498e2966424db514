#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "lvgl.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"

// The look of a page's nav button: its icon, its label (already translated), and the page's own checked
// colours. Without them the button takes the window's focused look on CHECKED and its selected look on
// CHECKED together with USER_1.
struct SettingsNavLook {
    const lv_image_dsc_t* icon = nullptr;
    const char* label = "";
    std::optional<lv_color_t> checked;           // C1, background on CHECKED
    std::optional<lv_color_t> checked_selected;  // C2, background and white outline on CHECKED | USER_1
};

// What the back button is made of; the first three widgets of every page's list.
struct SettingsBackButton {
    lv_obj_t* icon = nullptr;
    lv_obj_t* focused = nullptr;
    lv_obj_t* button = nullptr;
};

struct SettingsInfoCard {
    lv_obj_t* card = nullptr;
    lv_obj_t* value = nullptr;  // the value label, empty at build
};

struct SettingsSwitchCard {
    lv_obj_t* card = nullptr;
    lv_obj_t* sw = nullptr;
};

struct SettingsActionCard {
    lv_obj_t* card = nullptr;
    lv_obj_t* icon = nullptr;
};

// The one way every settings page is built: a nav button on the window's nav row, a hidden page
// container in its page area with a back button, a title and a row of cards, a focus group of its own,
// and the page's entry in the page map. One scheme per page, made in the page's builder; it holds the
// page's two bubblers (nav icon and label; back-button parts), which take the window's nav policy. Every
// object a long press may start on is also registered with the window's bubbler, so a long press inside
// an open page leaves the window. UI thread only.
class SettingsPageScheme {
  public:
    explicit SettingsPageScheme(LvglWindowSettings& window);

    // The nav button on the window's nav row: 105 px wide, the row's height, the window's nav looks plus
    // the page's checked ones, icon at the top and label below. PRESSED and RELEASED set and clear
    // USER_1; CLICKED runs clicked with the window as user data (open_clicked opens the page).
    lv_obj_t* nav_button(const SettingsNavLook& look, lv_event_cb_t clicked = open_clicked);
    // The hidden, full-size page container in the window's page area.
    lv_obj_t* page_container();
    // The 35 x 35 back button at the container's top-left; its CLICKED leaves the page (a page may add a
    // CLICKED callback of its own after it, which then runs after the leave).
    SettingsBackButton back_button(lv_obj_t* page);
    lv_obj_t* title(lv_obj_t* page, const char* text);
    // The row of cards along the container's bottom, scrolled sideways.
    lv_obj_t* card_row(lv_obj_t* page);
    // The bare card look the cards share: black, radius 33, a 4 px white border, grey (#929292) when
    // focused, as wide as its content and as high as the row, scrolled into view on focus, not clickable.
    lv_obj_t* card(lv_obj_t* row);
    // A white-bordered card with a subtitle at the top-left and a value label at the bottom-right.
    SettingsInfoCard info_card(lv_obj_t* row, const char* subtitle);
    // A clickable card with a subtitle and a switch: a click on the card toggles the switch and sends it
    // VALUE_CHANGED, on which changed runs with user_data; a touch on the switch toggles it by itself.
    SettingsSwitchCard switch_card(lv_obj_t* row, const char* subtitle, lv_event_cb_t changed,
                                   void* user_data);
    // A clickable card with a 40 x 40 icon; its CLICKED runs clicked with user_data (which checks
    // leaving() before it acts).
    SettingsActionCard action_card(lv_obj_t* row, const lv_image_dsc_t* icon, lv_event_cb_t clicked,
                                   void* user_data);
    // The page's group: the members in order (the back button first), wrap-around, focus moved on past
    // members hidden themselves, and (unless first_focus_timer is false) a one-shot 33 ms timer that
    // focuses the first member.
    lv_group_t* focus_group(std::initializer_list<lv_obj_t*> members, bool first_focus_timer = true);
    // The page-map entry of nav; an entry already there stays as it is.
    void enter(lv_obj_t* nav, SettingsPageView view);
    // The entry of a button-only page (no view).
    void enter_button_only(lv_obj_t* nav);

    // True from a long press that leaves the window until the window is shown again. LVGL clicks the
    // object under a long press when it is released, and that click must not act.
    static bool leaving(const LvglWindowSettings& window);
    // The default nav CLICKED: opens the page.
    static void open_clicked(lv_event_t* e);
    // Opens the page of nav: hides the nav list, shows the page area and the container, gives the page's
    // group to the encoder and the keypad. False, doing nothing, for an entry without a view and while
    // the window is being left (the click that ends a long press).
    static bool open_page(LvglWindowSettings& window, lv_obj_t* nav);
    // Closes an open page: hides the container and the page area, shows the nav list, gives the window's
    // group to the encoder and the keypad.
    static void leave_page(LvglWindowSettings& window, lv_obj_t* page);
    // The focus callback of the pages' groups: moves the focus on past members hidden themselves, at most
    // once round the group, so a group of hidden members ends.
    static void skip_hidden_members(lv_group_t* group);

    // The window's look and bubbling, for a page's own widgets.
    LvglWindowSettings& window() { return window_; }
    LvEventBubbler& window_bubbler() { return *window_.bubbler; }
    LvEventBubbler& nav_bubbler() { return *nav_bubbler_; }
    LvEventBubbler& back_bubbler() { return *back_bubbler_; }
    lv_style_t* title_style() { return &window_.title_style; }
    lv_style_t* ip_style() { return &window_.ip_style; }
    lv_style_t* nav_label_style() { return &window_.nav_label_style; }
    lv_style_t* nav_focus_style() { return &window_.nav_focus_style; }
    lv_style_t* nav_selected_style() { return &window_.nav_selected_style; }
    // An invisible w x h object beside anchor, on its left or its right (it widens content-sized cards).
    static lv_obj_t* spacer(lv_obj_t* parent, int32_t w, int32_t h, lv_obj_t* anchor, bool right);

  private:
    static void on_back_clicked(lv_event_t* e);
    static void on_switch_card_clicked(lv_event_t* e);

    LvglWindowSettings& window_;
    std::shared_ptr<LvEventBubbler> nav_bubbler_;
    std::shared_ptr<LvEventBubbler> back_bubbler_;
};

// The white ARGB8888 icons of the scheme: the back arrow (35 x 35) and its focused form, dark on the
// white circle of the focused overlay.
const lv_image_dsc_t* settings_back_icon();
const lv_image_dsc_t* settings_back_focused_icon();
