/*
 * Drives the Wi-Fi part of the display app, one step for each run() call once init() has
 * succeeded. Depending on the stored mode, a step either tries the credentials that set() merged
 * into the shared state, or moves a page machine that starts an access point, shows its pages and
 * ends when the station has an address or the key is held. State, key and basic status each have
 * their own lock, and steps work on copies so that no lock is held during slow backend calls.
 */
#include "u8g2_main/ui_u8g2_app_wifi.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <tuple>

#include "oled_drawing.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"
#include "tools/safe_write.h"
#include "ui_app/merge_existing.h"

namespace {

constexpr const char* ap_pass_file = "/tmp/ap.pass";
constexpr const char* wifi_config_file = "/tmp/wifi_config";
// run() answers this in the one step that finishes a set-up; its other answers are 0 and -1.
constexpr int set_up_done = 342286;

void remove_file(const char* fixed) {
    ::unlink(tools::fixed_path(fixed).c_str());
}

}  // namespace

std::string_view UIU8G2AppWifi::mode_name(int mode) {
    // Indexed by the mode itself, so the names must keep the order of the enumerators, with INIT
    // at 0.
    static constexpr std::string_view names[] = {"INIT",       "START_AP",     "DRAW_PAGE1",
                                                 "DRAW_PAGE2", "DRAW_PAGE1_2", "DRAW_PAGE2_2",
                                                 "STOP_AP",    "START_CONN",   "DEINIT"};
    if (mode < INIT || mode > DEINIT) return "UNKNOWN";
    return names[mode];
}

nlohmann::json UIU8G2AppWifi::initial_state() {
    return {{"ssid", ""}, {"passwd", ""}, {"connected", false}};
}

UIU8G2AppWifi::UIU8G2AppWifi(IOledWifiBackend& backend) : state(initial_state()), backend_(backend) {}

UIU8G2AppWifi::~UIU8G2AppWifi() = default;

bool UIU8G2AppWifi::probe() {
    return true;
}

bool UIU8G2AppWifi::init(std::any reso) {
    if (initialised) return true;
    // The pointer form of any_cast gives null for a wrong type instead of throwing. A null status
    // is refused because station_has_address() dereferences it; a null display passes here and is
    // caught by run().
    auto* given = std::any_cast<InitReso>(&reso);
    if (given == nullptr || given->status == nullptr) return false;
    display = given->display;
    logger = given->logger;
    status = given->status;
    {
        std::unique_lock guard(state_lock);
        state = initial_state();
    }
    initialised = true;
    oled::log_of(logger).debug("{} Init finish", function_prefix());
    return true;
}

int UIU8G2AppWifi::run() {
    if (!initialised) return -1;
    auto* u8g2 = display != nullptr ? std::any_cast<u8g2_t>(display) : nullptr;
    if (u8g2 == nullptr) {
        oled::log_of(logger).error("[WIFI] handle == nullptr");
        return -1;
    }
    nlohmann::json copied;
    {
        std::shared_lock guard(state_lock);
        copied = state;
    }
    if (KVStore::instance().get_string("u8g2_wifi_mode").value_or("listen") == "listen") {
        listen_step(copied);
        return 0;
    }
    KeyState key = 0;
    {
        std::shared_lock guard(key_lock);
        key = key_state;
    }
    return step_page_machine(u8g2, key) ? set_up_done : 0;
}

// Takes a copy so that connect() runs without state_lock. Its outcome is not read: the pair is
// dropped after one try, and connected follows from ip_exists() instead.
void UIU8G2AppWifi::listen_step(const nlohmann::json& copied) {
    const auto text = [&copied](const char* key) {
        auto found = copied.find(key);
        return found != copied.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const auto connected = copied.find("connected");
    const std::string wanted_ssid = text("ssid");
    const std::string wanted_password = text("passwd");
    if (connected != copied.end() && *connected == false && !wanted_ssid.empty() &&
        !wanted_password.empty()) {
        backend_.connect(wanted_ssid, wanted_password);
        // Credentials posted while the connection was made wait for the next step.
        std::unique_lock guard(state_lock);
        if (state.value("ssid", "") == wanted_ssid && state.value("passwd", "") == wanted_password)
            state = initial_state();
    }
    bool known = false;
    {
        std::shared_lock guard(state_lock);
        auto found = state.find("connected");
        known = found != state.end() && *found == true;
    }
    const bool has_address = backend_.ip_exists();
    if (has_address != known) {
        std::unique_lock guard(state_lock);
        state["connected"] = has_address;
    }
}

void UIU8G2AppWifi::change_mode(int next) {
    if (next == mode) return;
    oled::log_of(logger).debug("Mode {} --> {}", mode_name(mode), mode_name(next));
    mode = next;
}

void UIU8G2AppWifi::enter_set_up() {
    std::tie(ssid, password) = backend_.make_ap_credentials();
    oled::log_of(logger).debug("{} access point {}", function_prefix(), ssid);
    // Other programs read the password from here; only its owner may.
    remove_file(ap_pass_file);
    if (!tools::write_new_file(tools::fixed_path(ap_pass_file), password + "\n", 0600))
        oled::log_of(logger).error("{} cannot write {}: {}", function_prefix(), ap_pass_file,
                                   std::strerror(errno));
}

// Draws the page of the current mode, if it has one, then lets the key or the backend choose the
// mode for the next call. Only the DEINIT step answers true; it has already put the mode back to
// INIT, so a further page step begins a new set-up.
bool UIU8G2AppWifi::step_page_machine(u8g2_t* u8g2, KeyState key) {
    switch (mode) {
        case INIT:
            enter_set_up();
            change_mode(START_AP);
            break;
        case START_AP:
            draw_page0(u8g2);
            // Only noted here, because a running start is not broken off; poll_ap_task() acts on
            // it when the start has ended, even if the key is released by then.
            if (key == key_state::long_press) leave_requested = true;
            poll_ap_task();
            break;
        case DRAW_PAGE1:
            draw_page1(u8g2, ssid, password);
            backend_.start_listening();
            if (backend_.has_client()) {
                change_mode(DRAW_PAGE2);
            } else if (key == key_state::long_press) {
                (void)backend_.ap_stop();
                change_mode(DEINIT);
            }
            break;
        case DRAW_PAGE2:
        case DRAW_PAGE2_2:
            draw_page2(u8g2, password);
            // A key that did something skips the address test, so STOP_AP cannot overwrite the
            // mode that page_key() chose in the same step.
            if (!page_key(key, DRAW_PAGE1_2) && station_has_address()) {
                backend_.stop_listening();
                change_mode(STOP_AP);
            }
            break;
        case DRAW_PAGE1_2:
            draw_page1(u8g2, ssid, password);
            page_key(key, DRAW_PAGE2_2);
            break;
        case STOP_AP:
            remove_file(wifi_config_file);
            change_mode(START_CONN);
            break;
        case START_CONN:
            change_mode(DEINIT);
            break;
        case DEINIT:
            leave_set_up();
            return true;
        default:
            change_mode(INIT);
            break;
    }
    return false;
}

// The first call launches the start; later ones look without waiting, so the page keeps being
// drawn. A failed start goes back to INIT, which makes credentials again for another try.
void UIU8G2AppWifi::poll_ap_task() {
    if (!ap_task.valid()) {
        // The task has its own copies of the credentials but only a reference to the backend,
        // which must outlive it. A future from std::async waits for its task when destroyed, so
        // destroying the app during a start blocks until start_ap() returns.
        ap_task =
            std::async(std::launch::async, [&backend = backend_, ap_ssid = ssid, ap_password = password] {
                return backend.start_ap(ap_ssid, ap_password);
            });
        return;
    }
    if (ap_task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const auto started = ap_task.get();
    if (leave_requested) {
        // The user held the key while the access point was starting (a start that keeps failing would
        // otherwise hold this page for good).
        (void)backend_.ap_stop();
        change_mode(DEINIT);
    } else if (!started) {
        oled::log_of(logger).error("{} Start AP failed", function_prefix());
        change_mode(INIT);
    } else {
        (void)tools::write_new_file(tools::fixed_path(wifi_config_file), " ", 0644);
        change_mode(DRAW_PAGE1);
    }
}

// The keys of the web and join pages: a short press turns to the other page, a long press ends the set-up.
// Answers whether the key did something.
bool UIU8G2AppWifi::page_key(KeyState key, int short_press_mode) {
    // A short press counts on release: on DRAW_PAGE2, pressed only sets press_seen, the idle after
    // it leads to DRAW_PAGE1_2, and a further idle answers false.
    if (key == key_state::pressed) {
        press_seen = true;
    } else if (press_seen && key == key_state::idle) {
        press_seen = false;
        change_mode(short_press_mode);
    } else if (key == key_state::long_press) {
        (void)backend_.ap_stop();
        backend_.stop_listening();
        change_mode(DEINIT);
    } else {
        return false;
    }
    return true;
}

bool UIU8G2AppWifi::station_has_address() {
    std::shared_lock guard(status->lock);
    return status->status.has_wlan_ip == true;
}

// Every way out ends here, so it also covers what a path left undone: a long press on DRAW_PAGE1
// does not stop the listening, and a long press skips STOP_AP, which removes the config file.
void UIU8G2AppWifi::leave_set_up() {
    change_mode(INIT);
    leave_requested = false;
    press_seen = false;
    {
        std::unique_lock guard(state_lock);
        state = initial_state();
    }
    backend_.stop_listening();
    remove_file(wifi_config_file);
}

void UIU8G2AppWifi::on_key_status(KeyState state_now) {
    std::unique_lock guard(key_lock);
    key_state = state_now;
}

void UIU8G2AppWifi::init(const std::string&, const std::string&, const std::string&) {}

std::shared_ptr<spdlog::logger> UIU8G2AppWifi::get_logger() {
    return logger ? logger->get_logger() : nullptr;
}

nlohmann::json UIU8G2AppWifi::get() {
    std::shared_lock guard(state_lock);
    auto found = state.find("connected");
    return {{"connected", found != state.end() ? *found : nlohmann::json(false)}};
}

std::expected<void, std::string> UIU8G2AppWifi::set(const nlohmann::json& request) {
    if (backend_.interface().empty()) return std::unexpected("No WIFI device.");
    // connected is derived from ip_exists() in listen_step(). A request naming it is refused
    // whole, before any credentials in it reach the state.
    if (request.is_object() && request.contains("connected"))
        return std::unexpected("Do not allow modification of the connected field.");
    if (!request.is_object()) return std::unexpected("Input type error: not a json object");
    nlohmann::json copied;
    {
        std::unique_lock guard(state_lock);
        merge_existing(state, request);
        copied = state;
    }
    // Before init(), run() answers -1 and would not pick the credentials up, so they are tried
    // here and the caller waits for connect(). state_lock must be released by now, since
    // listen_step() takes it itself.
    if (!initialised) listen_step(copied);
    return {};
}

std::string UIU8G2AppWifi::name() {
    return "wifi";
}
