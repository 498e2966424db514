/*
 * Drives the Wi-Fi settings page and the static WifiState machine behind it through clicks, switch
 * states and clock steps. The fixture installs a fake backend that records calls and queues jobs,
 * so a test runs the jobs itself with run_jobs and compares the strings it returns. Widgets are
 * reached by their index in the first view's list, and files live under the sandbox root. The
 * machine advances while the page is open and a second has passed, so most tests go through open,
 * open_page and next_second before they check a state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>

#include "fake_wifi_state_backend.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/settings/wifi/wifi_page_texts.h"
#include "lvgl_main/windows/settings/wifi/wifi_state.h"
#include "qr_decode.h"
#include "settings_fixture.h"
#include "test_support/sandbox.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// The Wi-Fi page of the Settings window, its state machine on a recording backend and job queue.
class SettingsWifiPage : public SettingsWindow {
  protected:
    void SetUp() override {
        SettingsWindow::SetUp();
        i18n_init(language_packs);
        // At debug level the log tests also see messages below info; NoCredentialReachesTheLog
        // would prove less without it.
        logger->get_logger()->set_level(spdlog::level::debug);
        // The machine is static, so what an earlier test left in it is dropped before this
        // fixture's backend is attached.
        WifiState::forget();
        WifiState::set_seams(backend.seams());
        fs::create_directories(test_support::in_root("/tmp"));
        fs::create_directories(test_support::in_root("/etc/kvm"));
    }
    // The seams are cleared after the base teardown, so whatever the base takes down still meets
    // the fake backend, and the static machine does not carry this fixture's seams into the next
    // test.
    void TearDown() override {
        SettingsWindow::TearDown();
        WifiState::set_seams({});
    }

    // Looks the list up afresh on each call, so after window.reset() and a new open() it gives the
    // new window's widgets. Don't keep the reference across a rebuild.
    const std::vector<lv_obj_t*>& widgets() { return window->page("wifi")->views.front().widgets; }
    lv_obj_t* nav() { return window->nav_button("wifi"); }
    void click(lv_obj_t* obj) { lv_obj_send_event(obj, LV_EVENT_CLICKED, nullptr); }
    // Opens the page and lets the 33 ms focus timer run.
    void open_page() {
        click(nav());
        steps(2);
    }
    // The page open with no station address, then switched on with no network to rejoin: the access
    // point's cards, its start jobs run.
    void open_access_point_page() {
        open(false);
        open_page();
        next_second();
        // Sets the state directly, without a click or a value-changed event; the machine picks it
        // up at its next run, a second later.
        lv_obj_add_state(widgets()[4], LV_STATE_CHECKED);
        next_second();
        // A fatal failure here returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(WifiState::is_in_state<WifiAPModeAP>());
        (void)backend.run_jobs();
    }
    // The clock a second on, then a window tick.
    void next_second() {
        rig.step(1000ms);
        step(0ms);
    }
    static std::string text(lv_obj_t* label) { return lv_label_get_text(label); }
    // The password as the AP card shows it.
    std::string password() { return text(widgets()[11]).substr(std::string("PASS: ").size()); }
    // Cuts a prefix of fixed length without comparing it, so a changed label prefix shifts the
    // result, and a label shorter than the prefix makes substr throw.
    std::string ssid() { return text(widgets()[10]).substr(std::string("SSID: ").size()); }

    // Reads the code back from the pixels of the widget's canvas buffer, so it tests what is drawn
    // and not the text that was passed in. A QR code is square, so the width alone gives the size.
    static std::string decode(lv_obj_t* qr) {
        const lv_draw_buf_t* buf = lv_canvas_get_draw_buf(qr);
        return zbar_decode(static_cast<int32_t>(buf->header.w),
                           [&](int32_t x, int32_t y) { return qr_dark_at(buf, x, y); });
    }

    FakeWifiStateBackend backend;
    const fs::path ap_pass = test_support::in_root("/tmp/ap.pass");
    const fs::path station_config = test_support::in_root("/etc/kvm/wifi.conf");
};

// Pins the indices that the other tests use bare: 2 back button, 3 IP label, 4 switch, 5 AP card,
// 6 reset card, 7 IP card, 8 switch card, 9 to 11 the AP card's labels, 12 its QR code, 13 web
// card. A widget inserted in the middle shifts all that follow.
TEST_F(SettingsWifiPage, ListsItsWidgetsInTheOrderTheHandlersUse) {
    open(true);
    const auto& w = widgets();
    ASSERT_EQ(w.size(), 14U);
    EXPECT_TRUE(lv_obj_check_type(w[3], &lv_label_class));
    EXPECT_EQ(lv_obj_get_parent(w[3]), w[7]);
    EXPECT_TRUE(lv_obj_check_type(w[4], &lv_switch_class));
    EXPECT_EQ(lv_obj_get_parent(w[4]), w[8]);
    for (int card : {5, 6, 7, 8, 13}) EXPECT_TRUE(lv_obj_check_type(w[card], &lv_obj_class)) << card;
    EXPECT_TRUE(lv_obj_has_flag(w[6], LV_OBJ_FLAG_CLICKABLE));
    // These two cards are in the group but not clickable: focus reaches them just to scroll them
    // into view, and a press on them does nothing.
    for (int card : {5, 13}) {
        EXPECT_FALSE(lv_obj_has_flag(w[card], LV_OBJ_FLAG_CLICKABLE)) << card;
        EXPECT_TRUE(lv_obj_has_flag(w[card], LV_OBJ_FLAG_SCROLL_ON_FOCUS)) << card;
        EXPECT_EQ(lv_obj_get_style_radius(w[card], LV_PART_MAIN), 33) << card;
        EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(w[card], LV_PART_MAIN), lv_color_white())) << card;
    }
    for (int label : {9, 10, 11}) {
        EXPECT_TRUE(lv_obj_check_type(w[label], &lv_label_class)) << label;
        EXPECT_EQ(lv_obj_get_parent(w[label]), w[5]) << label;
    }
    EXPECT_EQ(text(w[9]), "Use QR or manually");
    EXPECT_TRUE(lv_obj_check_type(w[12], &lv_qrcode_class));
    EXPECT_EQ(lv_obj_get_parent(w[12]), w[5]);
    // LVGL computes sizes lazily, so the layout has to be brought up to date before the width is
    // read.
    lv_obj_update_layout(w[12]);
    EXPECT_EQ(lv_obj_get_width(w[12]), 96);

    // The group: back button, IP, AP, web, switch and reset card.
    lv_group_t* group = window->page("wifi")->views.front().group;
    ASSERT_EQ(lv_group_get_obj_count(group), 6U);
    // The focus order differs from the index order: turning the encoder visits 2, 7, 5, 13, 8, 6.
    const lv_obj_t* members[] = {w[2], w[7], w[5], w[13], w[8], w[6]};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(lv_group_get_obj_by_index(group, i), members[i]) << i;
}

TEST_F(SettingsWifiPage, ShowsFreshCredentialsOnTheApCardAndInBothQrCodes) {
    open(true);
    const std::string name = ssid();
    const std::string pass = password();
    EXPECT_TRUE(name.starts_with("Vormand-")) << name;
    // The prefix takes 8 characters, which leaves a suffix of two, as in "Vormand-aZ".
    EXPECT_EQ(name.size(), 10U);
    ASSERT_EQ(pass.size(), 8U);
    // The password is four characters each written twice, as in 11223344, so the pairs at 0, 2, 4
    // and 6 must match.
    for (size_t i = 0; i < 8; i += 2) EXPECT_EQ(pass[i], pass[i + 1]) << pass;

    lv_obj_t* web_card = widgets()[13];
    ASSERT_EQ(lv_obj_get_child_count(web_card), 5U);
    EXPECT_EQ(text(lv_obj_get_child(web_card, 0)), "2. Access website");
    EXPECT_EQ(text(lv_obj_get_child(web_card, 2)), "http://192.168.12.1");
    EXPECT_EQ(text(lv_obj_get_child(web_card, 3)), "/#/wifi?p=" + pass);
    // The skip returns from the test, so the checks that need no decoder stand before it and still
    // run where zbarimg is missing.
    if (!zbar_available()) GTEST_SKIP() << "zbarimg is not installed";
    EXPECT_EQ(decode(widgets()[12]), "WIFI:T:WPA;S:" + name + ";P:" + pass + ";;");
    EXPECT_EQ(decode(lv_obj_get_child(web_card, 4)), "http://192.168.12.1/#/wifi?p=" + pass);
}

TEST_F(SettingsWifiPage, SetUpTextsAndTheUrlSplit) {
    const auto texts = WifiPageTexts::make("Vormand-aZ", "11223344");
    EXPECT_EQ(texts.ap_qr_text, "WIFI:T:WPA;S:Vormand-aZ;P:11223344;;");
    EXPECT_EQ(texts.web_url, "http://192.168.12.1/#/wifi?p=11223344");
    EXPECT_EQ(texts.web_url_host, "http://192.168.12.1");
    EXPECT_EQ(texts.web_url_path, "/#/wifi?p=11223344");
    using Split = std::pair<std::string, std::string>;
    const std::pair<const char*, Split> cases[] = {
        {"http://192.168.12.1/#/wifi?p=1", {"http://192.168.12.1", "/#/wifi?p=1"}},
        {"http://192.168.12.1", {"http://192.168.12.1", ""}},
        {"http://", {"http://", ""}},
        {"192.168.12.1/#/wifi", {"192.168.12.1/#/wifi", ""}},
        {"a://b/c://d/e", {"a://b", "/c://d/e"}},
        {"", {"", ""}},
    };
    for (const auto& [url, split] : cases) EXPECT_EQ(split_url_for_display(url), split) << url;
}

TEST_F(SettingsWifiPage, ReplacesThePasswordFileOwnerOnlyWithoutFollowingALink) {
    const auto victim = test_support::root() / "victim";
    test_support::write_file(victim, "keep");
    // A link waits where the password file goes. Writing through it would overwrite the victim, so
    // the page has to put a new regular file in its place.
    fs::create_symlink(victim, ap_pass);
    open(true);
    EXPECT_EQ(test_support::read_file(victim), "keep");
    // symlink_status looks at the entry itself; a plain status would follow a link that was still
    // there and report the victim as a regular file.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(ap_pass)));
    EXPECT_EQ(test_support::read_file(ap_pass), password() + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(ap_pass.c_str(), &info), 0);
    // The mask 07777 keeps the set-id and sticky bits in the comparison, so the mode must be
    // exactly read and write for the owner.
    EXPECT_EQ(info.st_mode & 07777, 0600U);

    // A second build draws new credentials over the older file.
    const std::string first = password();
    window.reset();
    // The old content is longer than a password line, so a file written over without truncation
    // would keep a tail, and the wide permissions would survive if the old mode were kept.
    test_support::write_file(ap_pass, "a much longer old content\n");
    fs::permissions(ap_pass, fs::perms::all);
    open(true);
    EXPECT_EQ(test_support::read_file(ap_pass), password() + "\n");
    ASSERT_EQ(::stat(ap_pass.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600U);
}

TEST_F(SettingsWifiPage, TheSwitchStartsCheckedWhenAStationConfigurationExists) {
    open(true);
    EXPECT_FALSE(has(widgets()[4], LV_STATE_CHECKED));
    // The switch takes its first state from the configuration file while the page is built, so the
    // file is written between two windows.
    window.reset();
    test_support::write_file(station_config, "network={}\n");
    open(true);
    EXPECT_TRUE(has(widgets()[4], LV_STATE_CHECKED));
}

TEST_F(SettingsWifiPage, EveryOpeningAsksForThePreviousNetworkAndResetClearsIt) {
    open(true);
    open_page();
    EXPECT_TRUE(window->page_area_shown());
    click(widgets()[2]);
    EXPECT_FALSE(window->page_area_shown());
    open_page();
    // Jobs pile up until run_jobs, which returns them in order and empties the queue: two openings
    // give two checks here, and the later call returns the reset alone.
    EXPECT_EQ(backend.run_jobs(),
              (std::vector<std::string>{"run_script check_previous_wifi", "run_script check_previous_wifi"}));

    test_support::write_file(station_config, "network={}\n");
    click(widgets()[6]);
    // The file is already gone before any job has run, so the click handler removes it itself and
    // the queued script does the rest.
    EXPECT_FALSE(fs::exists(station_config));
    EXPECT_EQ(backend.run_jobs(), std::vector<std::string>{"run_script reset"});
    EXPECT_NE(logger->text().find("RESET WIFI"), std::string::npos);
}

TEST_F(SettingsWifiPage, ALongPressOnTheResetCardLeavesTheWindowAndResetsNothing) {
    open(true);
    open_page();
    (void)backend.run_jobs();
    test_support::write_file(station_config, "network={}\n");
    // The key acts on the focused widget of the group. A click here would delete the
    // configuration, so the file, the job queue and the log together show that the press was not
    // taken as one.
    lv_group_focus_obj(widgets()[6]);
    rig.key_long_press();
    EXPECT_EQ(step(), WindowStatus::leave);
    EXPECT_TRUE(fs::exists(station_config));
    EXPECT_EQ(backend.run_jobs(), std::vector<std::string>{});
    EXPECT_EQ(logger->text().find("RESET WIFI"), std::string::npos);
}

TEST_F(SettingsWifiPage, TheMachineRunsOnlyWhileThePageIsShownAndOncePerSecond) {
    open(false);
    // Ticks and a whole second pass with the nav list showing, and the machine still has not been
    // started.
    steps(3);
    next_second();
    EXPECT_FALSE(WifiState::wifi_fsm_started);

    open_page();
    next_second();
    ASSERT_TRUE(WifiState::wifi_fsm_started);
    // No station address: WifiDef, then WifiDisconnected in the same run.
    EXPECT_TRUE(WifiState::is_in_state<WifiDisconnected>());
    EXPECT_EQ(text(widgets()[3]), "--");

    // Switched on with no network to rejoin: the access point within the next second, not before.
    lv_obj_add_state(widgets()[4], LV_STATE_CHECKED);
    // A tick in the same second does not run the machine, so the checked switch has no effect yet.
    step(0ms);
    EXPECT_TRUE(WifiState::is_in_state<WifiDisconnected>());
    next_second();
    EXPECT_TRUE(WifiState::is_in_state<WifiAPModeAP>());
    EXPECT_TRUE(hidden(widgets()[7]));
    EXPECT_FALSE(hidden(widgets()[5]));
    EXPECT_FALSE(hidden(widgets()[13]));
    EXPECT_TRUE(fs::exists(test_support::in_root("/tmp/wifi_config")));

    // Leaving: EvPageExit stops the access point; the hidden page then sends nothing.
    backend.calls.clear();
    (void)backend.run_jobs();
    click(widgets()[2]);
    // No clock step is needed: the back button's click sends the exit event to the machine
    // directly. The ap_stop job is queued at once and the wifi_config file is gone with it.
    EXPECT_TRUE(WifiState::is_in_state<WifiDef>());
    EXPECT_EQ(backend.run_jobs(), std::vector<std::string>{"ap_stop"});
    EXPECT_FALSE(fs::exists(test_support::in_root("/tmp/wifi_config")));
    // Emptied once more after the exit, so a call recorded in the next two seconds could come only
    // from a machine that still runs behind the hidden page.
    backend.calls.clear();
    next_second();
    next_second();
    EXPECT_TRUE(WifiState::is_in_state<WifiDef>());
    EXPECT_EQ(backend.calls, std::vector<std::string>{});
}

TEST_F(SettingsWifiPage, LeavingTheWindowWithTheAccessPointPageOpenStopsTheAccessPoint) {
    ASSERT_NO_FATAL_FAILURE(open_access_point_page());
    backend.calls.clear();
    // A long press leaves the window; its next resume closes the page without its back button.
    window->pause();
    // Checked before resume, so it is pause that ends the access point; left to the resume, it
    // would stay up while the window is hidden.
    EXPECT_TRUE(WifiState::is_in_state<WifiDef>());
    EXPECT_EQ(backend.run_jobs(), std::vector<std::string>{"ap_stop"});
    EXPECT_FALSE(fs::exists(test_support::in_root("/tmp/wifi_config")));
    window->resume({});
    EXPECT_TRUE(window->nav_list_shown());

    // With the page closed, leaving the window tells the machine nothing.
    backend.calls.clear();
    window->pause();
    EXPECT_TRUE(WifiState::is_in_state<WifiDef>());
    EXPECT_EQ(backend.run_jobs(), std::vector<std::string>{});
}

TEST_F(SettingsWifiPage, TheNavButtonShowsWhetherTheStationHasAnAddress) {
    open(false);
    SettingsPage* entry = window->page("wifi");
    // This first tick uses up the current second, so the change of status below goes unseen until
    // the clock moves on.
    step();
    EXPECT_EQ(entry->state, 0);
    {
        // The block ends the lock before the next tick has to read the status.
        std::unique_lock lock(status.lock);
        status.status.has_wlan_ip = true;
        status.status.wlan_ip = "10.0.0.7";
    }
    step();
    EXPECT_EQ(entry->state, 0);  // within the same second
    next_second();
    EXPECT_EQ(entry->state, 1);
    {
        std::unique_lock lock(status.lock);
        // An unknown address counts like none: the entry falls from 1 back to 0.
        status.status.has_wlan_ip = std::nullopt;
    }
    next_second();
    EXPECT_EQ(entry->state, 0);
}

TEST_F(SettingsWifiPage, AWindowThatGoesTakesItsWidgetsAwayFromTheMachine) {
    open(false);
    open_page();
    next_second();
    ASSERT_TRUE(WifiState::is_in_state<WifiDisconnected>());
    window.reset();
    // The machine outlives the window, so it has to let go of its state and widget pointers when
    // the window goes; a later run would otherwise touch deleted objects.
    EXPECT_FALSE(WifiState::wifi_fsm_started);
    EXPECT_EQ(WifiState::current_state_ptr, nullptr);
    EXPECT_EQ(WifiState::wifi_ui.ip_card, nullptr);

    // The next window's page starts the machine afresh on its own widgets.
    open(false);
    open_page();
    next_second();
    EXPECT_TRUE(WifiState::is_in_state<WifiDisconnected>());
    // Index 7 of the new window's list, which shows that the pointer was set again and not kept
    // from the old window.
    EXPECT_EQ(WifiState::wifi_ui.ip_card, widgets()[7]);
}

TEST_F(SettingsWifiPage, NoCredentialReachesTheLog) {
    ASSERT_NO_FATAL_FAILURE(open_access_point_page());
    // The reset writes to the log too, so it runs before the log is taken. The credentials are
    // then read from the labels, which must still exist.
    click(widgets()[6]);
    const std::string log = logger->text();
    EXPECT_EQ(log.find(ssid()), std::string::npos) << log;
    EXPECT_EQ(log.find(password()), std::string::npos) << log;
}

// Walks through connected, access point and joined client in one window. The state is asserted
// before each picture of the page, so an image can't silently show the wrong one, and the extra
// steps give drawing and scrolling time to settle.
TEST_F(SettingsWifiPage, Screenshots) {
    {
        std::unique_lock lock(status.lock);
        status.status.has_wlan_ip = true;
        status.status.wlan_ip = "192.168.1.23";
    }
    open(true);
    steps(5);
    rig.write_png("settings_wifi_nav");
    open_page();
    next_second();
    ASSERT_TRUE(WifiState::is_in_state<WifiConnected>());
    steps(10);
    rig.write_png("settings_wifi");

    {
        std::unique_lock lock(status.lock);
        // The address has to go first: this second takes the machine out of WifiConnected, and the
        // next one, with the switch checked, starts the access point.
        status.status.has_wlan_ip = false;
        status.status.wlan_ip = "";
    }
    next_second();
    lv_obj_add_state(widgets()[4], LV_STATE_CHECKED);
    next_second();
    ASSERT_TRUE(WifiState::is_in_state<WifiAPModeAP>());
    steps(20);
    rig.write_png("settings_wifi_ap");

    // A client joined: the web card takes the focus and scrolls into view.
    backend.client = true;
    next_second();
    ASSERT_TRUE(WifiState::is_in_state<WifiAPModeWeb>());
    steps(20);
    rig.write_png("settings_wifi_web");
}

}  // namespace
}  // namespace settings_test
