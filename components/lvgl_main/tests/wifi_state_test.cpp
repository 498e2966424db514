/*
 * Drives the Wi-Fi page's state machine with a fake backend and checks the state it lands in, the
 * widgets it shows, the backend calls it makes and the two files it leaves. Tests enter the
 * machine either through place(), which sets a state directly and is followed by single dispatched
 * events, or through run_once(), which turns the switch and the polled address into events. Work
 * posted as a job stays queued until run_jobs(), so calls made at once and calls made later can be
 * compared apart. The machine is static and shared by the tests, so the fixture resets it before
 * and after each one. The last test swaps the fake for the real backend and job pool.
 */
#include "lvgl_main/windows/settings/wifi/wifi_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_wifi_script.h"
#include "fake_wifi_state_backend.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_test_support.h"
#include "pool_jobs.h"
#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

fs::path marker_path() {
    return test_support::in_root("/tmp/wifi_config");
}
fs::path station_config_path() {
    return test_support::in_root("/etc/kvm/wifi.conf");
}

// The machine on six plain widgets of a headless display, with a recording backend and job queue.
class WifiStateTest : public testing::Test {
  protected:
    // LVGL has to be up before the display, and the display before the group and the widgets,
    // because lv_screen_active() needs a display. The parent directories are made here so that
    // tests can write the marker and the station config without creating them first.
    void SetUp() override {
        lv_init();
        display = std::make_unique<lvgl_test::MemoryDisplay>(320, 172);
        i18n_init(language_packs);
        group = lv_group_create();
        lv_obj_t* screen = lv_screen_active();
        ui.ip_card = card(screen);
        ui.ip_label = lv_label_create(ui.ip_card);
        ui.ap_card = card(screen);
        ui.web_card = card(screen);
        ui.switch_card = card(screen);
        ui.wifi_switch = lv_switch_create(ui.switch_card);
        fs::create_directories(marker.parent_path());
        fs::create_directories(station_config.parent_path());
        // The machine's data is static and survives from one test to the next, so it is cleared
        // before this test's seams and credentials go in. The name and password set here come back
        // word for word in the expected "start_ap" call.
        WifiState::forget();
        WifiState::set_seams(backend.seams());
        WifiState::set_ap_credentials("Vormand-x7", "11223344");
    }
    // The seams come from backend, a member of this fixture, so they are replaced before it is
    // destroyed. Group and display are LVGL objects and must be released before lv_deinit() ends
    // the library.
    void TearDown() override {
        WifiState::forget();
        WifiState::set_seams({});
        lv_group_delete(group);
        display.reset();
        lv_deinit();
    }

    // Each card joins the focus group by hand, since a plain lv_obj is not added to one by itself.
    // Without that the focus checks would have nothing to look at.
    lv_obj_t* card(lv_obj_t* parent) {
        lv_obj_t* obj = lv_obj_create(parent);
        lv_group_add_obj(group, obj);
        return obj;
    }
    // The machine in state, arrived there through its entry, with the calls of getting there forgotten.
    void place(WifiState& state) {
        // Does by hand what a first run would otherwise do, so a test can begin in any state
        // without passing through others. Jobs posted by the entry are dropped without being run,
        // but its direct effects stay: after entering WifiAPModeAP the marker file exists.
        WifiState::wifi_ui = ui;
        WifiState::wifi_fsm_started = true;
        WifiState::current_state_ptr = &state;
        state.entry();
        backend.calls.clear();
        backend.jobs.clear();
    }
    static bool hidden(lv_obj_t* obj) { return lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }
    bool checked() const { return lv_obj_has_state(ui.wifi_switch, LV_STATE_CHECKED); }
    std::string ip_text() const { return lv_label_get_text(ui.ip_label); }

    // A pointer rather than a plain member, because the display can only be built once SetUp() has
    // called lv_init().
    std::unique_ptr<lvgl_test::MemoryDisplay> display;
    lv_group_t* group = nullptr;
    WifiUi ui;
    FakeWifiStateBackend backend;
    const fs::path marker = marker_path();
    const fs::path station_config = station_config_path();
};

// Pairs a state with a printable name, so that a failing table row can be traced to its state.
struct StateRef {
    const char* name;
    WifiState* state;
};
template <class S>
StateRef ref(const char* name) {
    // Keeps the address of the state object. The table compares this address with
    // current_state_ptr, which works because state<S>() hands out the same object at each call.
    return {name, &WifiState::state<S>()};
}
const StateRef def = ref<WifiDef>("WifiDef");
const StateRef connected = ref<WifiConnected>("WifiConnected");
const StateRef disconnected = ref<WifiDisconnected>("WifiDisconnected");
const StateRef cache_connecting = ref<WifiCacheConnecting>("WifiCacheConnecting");
const StateRef ap_mode_ap = ref<WifiAPModeAP>("WifiAPModeAP");
const StateRef ap_mode_web = ref<WifiAPModeWeb>("WifiAPModeWeb");

struct EventRef {
    const char* name;
    // Each event is a type of its own, so a table cannot hold the events directly. A lambda
    // without captures converts to this plain function pointer and hides the type.
    void (*send)();
};
const EventRef toggle_on{"EvToggleOn", [] { WifiState::dispatch(EvToggleOn{}); }};
const EventRef toggle_off{"EvToggleOff", [] { WifiState::dispatch(EvToggleOff{}); }};
const EventRef now_connected{"EvConnected", [] { WifiState::dispatch(EvConnected{}); }};
const EventRef now_disconnected{"EvDisconnected", [] { WifiState::dispatch(EvDisconnected{}); }};
const EventRef ip_changed{"EvIpChanged", [] { WifiState::dispatch(EvIpChanged{}); }};
const EventRef client_joined{"EvApClientJoined", [] { WifiState::dispatch(EvApClientJoined{}); }};
const EventRef page_exit{"EvPageExit", [] { WifiState::dispatch(EvPageExit{}); }};

const Calls station_stop{"connect_stop", "ap_stop"};
// Starting the access point first stops an old one and then the station connection. The order
// matters, as the lists are compared element by element.
const Calls ap_start{"ap_stop", "connect_stop", "start_ap Vormand-x7 11223344"};
const Calls ap_stop{"ap_stop"};

// Runs the full table of six states by seven events, with extra rows where the answer of the
// script or the elapsed time decides. A row whose target equals its source and whose call lists
// are empty states that the event is ignored.
TEST_F(WifiStateTest, EveryStateAnswersEveryEvent) {
    struct Case {
        StateRef from;
        EventRef event;
        StateRef to;
        Calls ui_calls;   // made on the UI thread while the event is handled
        Calls job_calls;  // made by the jobs it posted, run afterwards in their order
        bool marker_after;
        bool station_config_after;
        std::chrono::milliseconds later = 0ms;  // clock moved since the state's entry
        std::string answer = "";                // of "if_previous_wifi"
    };
    // The answer must be exactly "true" to try the earlier network: " true" with a leading space
    // starts the access point, just like an empty answer. In WifiCacheConnecting the limit is
    // inclusive: EvDisconnected is ignored at 7999 ms and starts the access point at 8000 ms,
    // while the other ignored events do nothing even at 9000 ms.
    const Case cases[] = {
        {def, toggle_on, def, {}, {}, false, true},
        {def, toggle_off, def, {}, {}, false, true},
        {def, now_connected, connected, {}, {}, false, true},
        {def, now_disconnected, disconnected, {}, {}, false, false},
        {def, ip_changed, def, {}, {}, false, true},
        {def, client_joined, def, {}, {}, false, true},
        {def, page_exit, def, {}, {}, false, true},

        {connected, toggle_on, connected, {}, {}, false, true},
        {connected, toggle_off, disconnected, {}, station_stop, false, false},
        {connected, now_connected, connected, {}, {}, false, true},
        {connected, now_disconnected, disconnected, {}, {}, false, false},
        {connected, ip_changed, connected, {}, {}, false, true},
        {connected, client_joined, connected, {}, {}, false, true},
        {connected, page_exit, connected, {}, {}, false, true},

        {disconnected,
         toggle_on,
         ap_mode_ap,
         {"ask_script if_previous_wifi", "start_listening"},
         ap_start,
         true,
         true},
        {disconnected,
         toggle_on,
         ap_mode_ap,
         {"ask_script if_previous_wifi", "start_listening"},
         ap_start,
         true,
         true,
         0ms,
         " true"},
        {disconnected,
         toggle_on,
         cache_connecting,
         {"ask_script if_previous_wifi"},
         {"run_script try_previous_wifi"},
         false,
         true,
         0ms,
         "true"},
        {disconnected, toggle_off, disconnected, {}, {}, false, true},
        {disconnected, now_connected, connected, {}, {}, false, true},
        {disconnected, now_disconnected, disconnected, {}, {}, false, true},
        {disconnected, ip_changed, disconnected, {}, {}, false, true},
        {disconnected, client_joined, disconnected, {}, {}, false, true},
        {disconnected, page_exit, disconnected, {}, {}, false, true},

        {cache_connecting, toggle_on, cache_connecting, {}, {}, false, true},
        {cache_connecting, toggle_off, disconnected, {}, station_stop, false, false},
        {cache_connecting, now_connected, connected, {}, {}, false, true},
        {cache_connecting, now_disconnected, cache_connecting, {}, {}, false, true, 7999ms},
        {cache_connecting, now_disconnected, ap_mode_ap, {"start_listening"}, ap_start, true, true, 8000ms},
        {cache_connecting, ip_changed, cache_connecting, {}, {}, false, true, 9000ms},
        {cache_connecting, client_joined, cache_connecting, {}, {}, false, true, 9000ms},
        {cache_connecting, page_exit, cache_connecting, {}, {}, false, true, 9000ms},

        {ap_mode_ap, toggle_on, ap_mode_ap, {}, {}, true, true},
        {ap_mode_ap, toggle_off, disconnected, {"stop_listening"}, station_stop, false, false},
        {ap_mode_ap, now_connected, connected, {"stop_listening"}, {}, false, true},
        {ap_mode_ap, now_disconnected, ap_mode_ap, {}, {}, true, true},
        {ap_mode_ap, ip_changed, ap_mode_ap, {}, {}, true, true},
        {ap_mode_ap, client_joined, ap_mode_web, {"stop_listening"}, {}, true, true},
        {ap_mode_ap, page_exit, def, {"stop_listening"}, ap_stop, false, true},

        {ap_mode_web, toggle_on, ap_mode_web, {}, {}, true, true},
        {ap_mode_web, toggle_off, disconnected, {}, station_stop, false, false},
        {ap_mode_web, now_connected, connected, {}, {}, false, true},
        {ap_mode_web, now_disconnected, ap_mode_web, {}, {}, true, true},
        {ap_mode_web, ip_changed, ap_mode_web, {}, {}, true, true},
        {ap_mode_web, client_joined, ap_mode_web, {}, {}, true, true},
        {ap_mode_web, page_exit, def, {}, ap_stop, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from.name) + " " + c.event.name + " answer '" + c.answer + "'");
        // Removed before place(), because the entry of either access point state writes the marker
        // again. Rows starting there with an ignored event thus show that the entry made it.
        fs::remove(marker);
        place(*c.from.state);
        // Written after place(), because entering WifiDisconnected deletes this file. That is why
        // a row that merely stays in WifiDisconnected expects it to exist, while a row that moves
        // there expects it gone.
        test_support::write_file(station_config, "network={}\n");
        backend.answer = c.answer;
        // The clock moves after the entry has noted its time, so later is exactly the age of the
        // state when the event arrives.
        backend.now += c.later;
        c.event.send();
        EXPECT_TRUE(WifiState::current_state_ptr == c.to.state) << "expected " << c.to.name;
        // Checked before the queue runs: this list holds what the handler did on the UI thread
        // itself. The jobs' calls come from run_jobs() on the next line.
        EXPECT_EQ(backend.calls, c.ui_calls);
        EXPECT_EQ(backend.run_jobs(), c.job_calls);
        EXPECT_EQ(fs::exists(marker), c.marker_after);
        EXPECT_EQ(fs::exists(station_config), c.station_config_after);
    }
}

// Enters each state from a known screen that differs from the expected one, so that a match comes
// from the entry and not from leftovers. "before" as expected text means the entry leaves the
// label alone, and an unchanged switch value likewise means it is not touched.
TEST_F(WifiStateTest, EachEntryShowsItsCardsTextSwitchAndFocus) {
    struct Case {
        StateRef state;
        bool switch_before;
        std::vector<bool> hidden_after;  // IP, AP, web, switch card
        std::string text_after;
        bool switch_after;
        // A pointer to a member of WifiUi, as the widgets do not exist until SetUp() has run. Null
        // means the focus is expected to stay on the switch card, where the loop puts it.
        lv_obj_t* WifiUi::*focused;
    };
    const Case cases[] = {
        {connected, false, {false, true, true, false}, "10.0.0.7", true, &WifiUi::ip_card},
        {connected, true, {false, true, true, false}, "10.0.0.7", true, &WifiUi::ip_card},
        {disconnected, true, {false, true, true, false}, "--", false, &WifiUi::ip_card},
        {cache_connecting, true, {false, true, true, false}, "connecting...", true, &WifiUi::ip_card},
        {ap_mode_ap, false, {true, false, false, false}, "before", false, &WifiUi::ap_card},
        {ap_mode_web, false, {false, false, false, false}, "before", false, &WifiUi::web_card},
        {def, true, {true, true, true, true}, "--", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.name);
        for (lv_obj_t* obj : {ui.ip_card, ui.ap_card, ui.web_card, ui.switch_card})
            lv_obj_remove_flag(obj, LV_OBJ_FLAG_HIDDEN);
        lv_label_set_text(ui.ip_label, "before");
        if (c.switch_before)
            lv_obj_add_state(ui.wifi_switch, LV_STATE_CHECKED);
        else
            lv_obj_remove_state(ui.wifi_switch, LV_STATE_CHECKED);
        lv_group_focus_obj(ui.switch_card);
        // Set for each row, though only WifiConnected shows it. WifiDisconnected and WifiDef must
        // write "--" even with an address remembered.
        WifiState::wifi_last_ip = "10.0.0.7";
        place(*c.state.state);
        EXPECT_EQ((std::vector<bool>{hidden(ui.ip_card), hidden(ui.ap_card), hidden(ui.web_card),
                                     hidden(ui.switch_card)}),
                  c.hidden_after);
        EXPECT_EQ(ip_text(), c.text_after);
        EXPECT_EQ(checked(), c.switch_after);
        EXPECT_EQ(lv_group_get_focused(group), c.focused ? ui.*c.focused : ui.switch_card);
    }
}

// Follows one run from WifiDef to WifiDisconnected. The switch ends unchecked and the config file
// is gone without run_jobs(), so the entry does both itself. No script is asked, because the
// toggle event arrives while WifiDef is still current.
TEST_F(WifiStateTest, OpeningThePageWithoutAnAddressLeadsToDisconnectedInTheSameRun) {
    test_support::write_file(station_config, "network={}\n");
    lv_obj_add_state(ui.wifi_switch, LV_STATE_CHECKED);
    // Checked: EvToggleOn reaches WifiDef (nothing), then EvDisconnected leads on.
    WifiState::run_once(ui, std::nullopt, "");
    EXPECT_TRUE(WifiState::is_in_state<WifiDisconnected>());
    EXPECT_FALSE(checked());
    EXPECT_FALSE(fs::exists(station_config));
    EXPECT_EQ(ip_text(), "--");
    EXPECT_TRUE(backend.calls.empty());

    // The next run sees the switch off and stays.
    WifiState::run_once(ui, std::nullopt, "");
    EXPECT_TRUE(WifiState::is_in_state<WifiDisconnected>());
}

TEST_F(WifiStateTest, TheAccessPointsOwnAddressAndAnUnsureFlagAreNoAddress) {
    struct Case {
        std::optional<bool> present;
        const char* ip;
        bool connected;
    } cases[] = {
        {true, "192.168.12.1", false}, {std::nullopt, "10.0.0.7", false},
        {false, "10.0.0.7", false},    {true, "", true},
        {true, "192.168.12.10", true}, {true, "10.0.0.7", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        // Each case begins as a first run, so the state reached by the case before has no part in
        // the result.
        WifiState::forget();
        WifiState::run_once(ui, c.present, c.ip);
        EXPECT_EQ(WifiState::is_in_state<WifiConnected>(), c.connected);
        EXPECT_EQ(WifiState::is_in_state<WifiDisconnected>(), !c.connected);
        EXPECT_EQ(WifiState::wifi_last_ip, c.connected ? c.ip : "");
    }
}

TEST_F(WifiStateTest, AnAddressChangeShowsInTheSameRunAndOneSeenElsewhereOnEntry) {
    WifiState::run_once(ui, true, "10.0.0.7");
    ASSERT_TRUE(WifiState::is_in_state<WifiConnected>());
    EXPECT_EQ(ip_text(), "10.0.0.7");
    EXPECT_TRUE(checked());
    WifiState::run_once(ui, true, "10.0.0.8");
    EXPECT_EQ(ip_text(), "10.0.0.8");

    // Switched off while the address is still there: the station-stop job is posted and the same run's
    // EvConnected leads back until the job has taken the address away.
    lv_obj_remove_state(ui.wifi_switch, LV_STATE_CHECKED);
    WifiState::run_once(ui, true, "10.0.0.8");
    EXPECT_TRUE(WifiState::is_in_state<WifiConnected>());
    EXPECT_EQ(backend.run_jobs(), station_stop);
    // Re-entering WifiConnected has checked the switch again, so this run sends EvToggleOn, which
    // is ignored there. The missing address then leads to WifiDisconnected, whose entry unchecks
    // the switch.
    WifiState::run_once(ui, false, "");
    EXPECT_TRUE(WifiState::is_in_state<WifiDisconnected>());

    // An address seen outside WifiConnected is remembered and shown on entry.
    backend.answer = "true";
    lv_obj_add_state(ui.wifi_switch, LV_STATE_CHECKED);
    // One run carries two events: the toggle asks the script and enters WifiCacheConnecting, then
    // EvDisconnected finds that state 0 ms old and is ignored.
    WifiState::run_once(ui, false, "");
    ASSERT_TRUE(WifiState::is_in_state<WifiCacheConnecting>());
    WifiState::run_once(ui, true, "10.0.0.9");
    EXPECT_TRUE(WifiState::is_in_state<WifiConnected>());
    EXPECT_EQ(WifiState::wifi_last_ip, "10.0.0.9");
    EXPECT_EQ(ip_text(), "10.0.0.9");
}

// Walks the eight second limit through run_once() with the clock moved by hand, one second per
// run. The runs at 1 to 7 seconds stay, the one at 8 leaves.
TEST_F(WifiStateTest, ARejoinThatFindsNoAddressStartsTheAccessPointAfterEightSeconds) {
    backend.answer = "true";
    lv_obj_add_state(ui.wifi_switch, LV_STATE_CHECKED);
    WifiState::run_once(ui, false, "");  // WifiDef, WifiDisconnected unchecks the switch
    lv_obj_add_state(ui.wifi_switch, LV_STATE_CHECKED);
    WifiState::run_once(ui, false, "");
    ASSERT_TRUE(WifiState::is_in_state<WifiCacheConnecting>());
    EXPECT_EQ(ip_text(), "connecting...");
    // Also empties the queue, so that the later check against ap_start sees just the access
    // point's jobs.
    EXPECT_EQ(backend.run_jobs(), Calls{"run_script try_previous_wifi"});
    for (int second = 1; second <= 7; ++second) {
        backend.now += 1s;
        WifiState::run_once(ui, false, "");
        EXPECT_TRUE(WifiState::is_in_state<WifiCacheConnecting>()) << second;
    }
    backend.now += 1s;
    WifiState::run_once(ui, false, "");
    EXPECT_TRUE(WifiState::is_in_state<WifiAPModeAP>());
    EXPECT_EQ(backend.run_jobs(), ap_start);
    EXPECT_EQ(fs::exists(marker), true);
    // The marker's content is a single space, not an empty file.
    EXPECT_EQ(test_support::read_file(marker), " ");
}

// The answer is not "true" here, so the second run goes from WifiDisconnected straight to
// WifiAPModeAP. The jobs are never run: the marker is there because the entry wrote it.
TEST_F(WifiStateTest, AJoinedClientIsReportedOnceAndKeepsTheMarker) {
    lv_obj_add_state(ui.wifi_switch, LV_STATE_CHECKED);
    WifiState::run_once(ui, false, "");
    lv_obj_add_state(ui.wifi_switch, LV_STATE_CHECKED);
    WifiState::run_once(ui, false, "");
    ASSERT_TRUE(WifiState::is_in_state<WifiAPModeAP>());
    EXPECT_TRUE(backend.listening);
    backend.calls.clear();

    backend.client = true;
    WifiState::run_once(ui, false, "");
    EXPECT_TRUE(WifiState::is_in_state<WifiAPModeWeb>());
    // Stopped before the event; the exit of WifiAPModeAP stops it again, harmlessly.
    EXPECT_EQ(backend.calls, (Calls{"stop_listening", "stop_listening"}));
    EXPECT_EQ(lv_group_get_focused(group), ui.web_card);
    EXPECT_TRUE(fs::exists(marker));
    backend.calls.clear();
    // The fake's client flag is still set, but the machine no longer listens in WifiAPModeWeb, so
    // nothing is reported or called a second time.
    WifiState::run_once(ui, false, "");
    EXPECT_TRUE(backend.calls.empty());

    // Leaving the page stops the access point and ends the marker; the next visit starts from WifiDef.
    WifiState::page_exit();
    EXPECT_TRUE(WifiState::is_in_state<WifiDef>());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(hidden(ui.ip_card) && hidden(ui.ap_card) && hidden(ui.web_card) && hidden(ui.switch_card));
}

// Leaving the page before any run must not create a state or post a stop job. The state pointer is
// still null here and has to stay null.
TEST_F(WifiStateTest, NothingHappensBeforeTheFirstRun) {
    WifiState::page_exit();
    EXPECT_EQ(WifiState::current_state_ptr, nullptr);
    EXPECT_FALSE(WifiState::wifi_fsm_started);
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_TRUE(backend.jobs.empty());
}

TEST_F(WifiStateTest, AMarkerLinkPlantedInTmpIsReplacedNotFollowed) {
    const auto victim = test_support::root() / "victim";
    // The target does not exist, so the link dangles. Writing through it would create victim,
    // which makes a followed link visible in the next check.
    fs::create_symlink(victim, marker);
    place(*ap_mode_ap.state);
    EXPECT_FALSE(fs::exists(victim));
    // symlink_status() looks at the entry itself, whereas fs::status() would follow a link and
    // could report a regular file behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(marker)));
    EXPECT_EQ(test_support::read_file(marker), " ");
}

// The appliance's backend and job queue on the real pool: the access point's stop, posted right after its
// slow start, runs after it.
TEST_F(WifiStateTest, AStopPostedRightAfterAStartRunsAfterItOnThePool) {
    WifiState::set_seams({});
    // The delay keeps the start job busy while the stop is posted. If the pool ran the two side by
    // side, the last "ap_stop" would be recorded out of place or overlap with the start.
    install_wifi_script("[ \"$1\" = ap_start ] && sleep 0.3\n");
    set_wifi_output("ap_stop", "stopped\n");
    test_support::set_fake_stdout("hostapd_cli", "PONG\n");
    place(*disconnected.state);
    WifiState::dispatch(EvToggleOn{});
    ASSERT_TRUE(WifiState::is_in_state<WifiAPModeAP>());
    WifiState::dispatch(EvPageExit{});
    ASSERT_TRUE(WifiState::is_in_state<WifiDef>());
    // Both states are reached while the jobs may still be running, so the calls can be read only
    // after the pool has finished.
    finish_pool_jobs();

    std::vector<std::vector<std::string>> calls;
    for (auto& call : wifi_calls())
        if (call.front() != "ap_has_device") calls.push_back(call);
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"if_previous_wifi"},
                                                            {"ap_stop"},
                                                            {"connect_stop"},
                                                            {"ap_start", "Vormand-x7", "11223344"},
                                                            {"ap_stop"}}));
}

}  // namespace
