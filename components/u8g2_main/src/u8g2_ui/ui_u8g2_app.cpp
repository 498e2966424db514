/*
 * Runs the OLED status display: it finds the panel on an I2C bus, sets up u8g2 and draws frames
 * until it is told to stop or the panel no longer answers. The calls go probe, init, run. Other
 * threads hand in status, key state and settings, each behind its own lock; a frame copies what it
 * needs and then steps a mode machine that draws one page. The Wi-Fi sub-app gets one step per
 * frame, either in its pages or listening in the background.
 */
#include "u8g2_main/ui_u8g2_app.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/factory_reset.h"
#include "oled_drawing.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"
#include "tools/safe_write.h"
#include "tools/toml_file_parser.h"
#include "u8g2_main/linux_i2c_context.h"
#include "u8g2_main/linux_i2c_device_io.h"
#include "ui_app/merge_existing.h"

namespace {

// Frames are spaced at least 100 ms apart; sending that takes a second or more ends the loop, see
// send_and_pace.
constexpr int64_t frame_period_ms = 100;
constexpr int64_t slow_frame_ms = 1000;

// Ignores case but compares the whole name: "PiKVM" matches, "pikvm2" does not. Only the argument
// is lowered, so the constant must stay in lower case.
bool is_pikvm(std::string_view server_type) {
    constexpr std::string_view pikvm = "pikvm";
    return std::ranges::equal(
        server_type, pikvm, [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A sleep time as the loop and the configuration take it: a fraction cut off, and beyond the 32-bit range
// its nearest end, so that neither the idle arithmetic nor the saved int can overflow.
std::optional<int64_t> sleep_seconds(const nlohmann::json& value) {
    constexpr auto low = std::numeric_limits<int32_t>::min();
    constexpr auto high = std::numeric_limits<int32_t>::max();
    // Unsigned comes first because is_number_integer is true for it as well, and a value beyond
    // int64_t would not survive the signed branch. 5,000,000,000 becomes 2,147,483,647.
    if (value.is_number_unsigned()) return std::min<uint64_t>(value.get<uint64_t>(), high);
    if (value.is_number_integer()) return std::clamp<int64_t>(value.get<int64_t>(), low, high);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN is the one value unequal to itself. It has to go before the cast, which is undefined
        // for it.
        if (number != number) return 0;
        return static_cast<int64_t>(std::clamp<double>(number, low, high));
    }
    return std::nullopt;
}

// The OLED UI has no screen snapshots: their request signal must not end the program.
void ignore_snapshot_request(int) {}

void install_snapshot_request_guard() {
    struct sigaction action {};
    action.sa_handler = ignore_snapshot_request;
    // Lets system calls that can be restarted go on after the signal instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGRTMIN + 1, &action, nullptr);
}

// Creates the marker holding one space, never through a link (/dev/shm is everyone's); false when it was
// there already.
bool create_marker(const std::string& path) {
    // Other failures also give true, so the caller does not try its second marker when, say, the
    // directory is missing. errno must be read right after the write.
    return tools::write_new_file(path, " ") || errno != EEXIST;
}

}  // namespace

const std::vector<UIU8G2App::I2CDevice>& UIU8G2App::probe_table() {
    // The order matters: probe keeps it, and init falls back to the first device found, so bus 7
    // is preferred.
    static const std::vector<I2CDevice> table = {{7, 0x3c}, {3, 0x3c}, {0, 0x3c}, {6, 0x3c},
                                                 {5, 0x3c}, {4, 0x3c}, {2, 0x3c}, {1, 0x3c}};
    return table;
}

std::string_view UIU8G2App::mode_name(int mode) {
    switch (mode) {
        case BASIC_DISPLAY:
            return "BASIC_DISPLAY";
        case BLACK_SCREEN:
            return "BLACK_SCREEN";
        case AP_MODE_PROMPT:
            return "AP_MODE_PROMPT";
        case AP_MODE_PAGE:
            return "AP_MODE_PAGE";
        case RESET_MODE_PROMPT:
            return "RESET_MODE_PROMPT";
        case RESET_MODE_PAGE:
            return "RESET_MODE_PAGE";
        default:
            return "UNKNOWN MODE";
    }
}

UIU8G2App::UIU8G2App() : UIU8G2App(Seams{}) {}

// Fills the seams left empty with the real sleep, reset and settings file. io is read from seams_
// because the parameter has been moved from; a given io is held by reference and must outlive the
// app.
UIU8G2App::UIU8G2App(Seams seams)
    : seams_(std::move(seams)), io_(seams_.io != nullptr ? *seams_.io : LinuxI2CDeviceIo::instance()) {
    if (!seams_.pause)
        seams_.pause = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    if (!seams_.factory_reset) seams_.factory_reset = [] { return reset_to_default(); };
    if (!seams_.save_settings)
        seams_.save_settings = [](const Settings& settings) {
            return tools::TomlFileParser::set_all(settings);
        };
}

UIU8G2App::~UIU8G2App() {
    if (initialised) {
        // Leaves the panel blank. This still sends through i2c_context, which is alive because
        // members are destroyed after this body.
        if (auto* u8g2 = handle()) {
            u8g2_ClearBuffer(u8g2);
            u8g2_SendBuffer(u8g2);
        }
        found_devices.clear();
        initialised = false;
    }
}

// A device counts as present when its bus opens, the address can be selected and one byte can be
// read. It uses a descriptor of its own, closed on each path after opening, so it can run between
// frames beside the context's descriptor.
bool UIU8G2App::device_answers(const I2CDevice& device) {
    const auto fd = io_.open_device(tools::fixed_path(fmt::format("/dev/i2c-{}", device.bus)));
    if (!fd) return false;
    bool answers = !io_.select_slave(*fd, device.address) && io_.read_byte(*fd).has_value();
    io_.close_device(*fd);
    return answers;
}

bool UIU8G2App::probe() {
    found_devices.clear();
    for (const auto& candidate : probe_table()) {
        if (device_answers(candidate)) found_devices.push_back(candidate);
    }
    return !found_devices.empty();
}

// Needs a successful probe first and an InitReso in the argument. A second call returns true
// without looking at its argument, so settings of a running display are not changed this way.
bool UIU8G2App::init(std::any reso) {
    if (initialised) return true;
    auto& log = oled::log_of(logger);
    if (found_devices.empty()) {
        log.error("{} No device found.", function_prefix());
        return false;
    }
    if (!reso.has_value()) return false;
    log.debug("{} Specify parameter mode. Try init", function_prefix());
    // The pointer form gives null for any other type instead of throwing.
    auto* wanted = std::any_cast<InitReso>(&reso);
    if (wanted == nullptr) {
        log.error("{} Invalid arg<reso>", function_prefix());
        return false;
    }
    I2CDevice chosen{wanted->bus, wanted->address};
    // If the wanted device was not found, the first found one is used: with buses 7 and 1 found
    // and 3 wanted, that is 7.
    if (std::ranges::find(found_devices, chosen) == found_devices.end()) {
        chosen = found_devices.front();
        log.warn(
            "{} The device <i2c-{}:0x{:x}> does not exist.Automatic mode, uses the first available device "
            "<i2c-{}:0x{:x}>",
            function_prefix(), wanted->bus, wanted->address, chosen.bus, chosen.address);
    }
    log.debug("{} Found device <i2c-{}/0x{:x}>", function_prefix(), chosen.bus, chosen.address);

    // Both objects get their final place before pointers to them are handed out: u8g2 keeps the
    // context's address and the sub-app keeps that of display. Assigning either again later would
    // leave those pointers dangling.
    display = u8g2_t{};
    i2c_context = LinuxI2CContext(chosen.address, chosen.bus, io_);
    auto* u8g2 = handle();
    auto* context = std::any_cast<LinuxI2CContext>(&i2c_context);
    if (u8g2 == nullptr || context == nullptr) {
        log.error("{} Init handle failed", function_prefix());
        return false;
    }
    wifi_app = wanted->wifi_app;

    // The rotation is read here and given to the set-up call, so a later change of "dir" does not
    // turn a running display.
    const bool rotated = KVStore::instance().get_string("oled_dir").value_or("") == "true";
    u8g2_Setup_ssd1312_i2c_128x64_noname_f(u8g2, rotated ? U8G2_R2 : U8G2_R0, LinuxI2CContext::byte_callback,
                                           LinuxI2CContext::gpio_and_delay_callback);
    // Must come before u8g2_InitDisplay, whose messages reach byte_callback; without a context
    // that answers 0 and sends nothing.
    u8g2_SetUserPtr(u8g2, context);
    u8g2_InitDisplay(u8g2);
    bus = chosen.bus;
    address = chosen.address;

    {
        const auto sleep = KVStore::instance().get_int("oled_sleep_s");
        std::unique_lock guard(state_lock);
        state = {{"ui_type", "0.91 OLED"},
                 {"deprecated", nlohmann::json::array()},
                 {"sleep_s", sleep.value_or(0)},
                 {"sleep", false},
                 {"dir", KVStore::instance().get_bool("oled_dir").value_or(false)},
                 {"status", {{"eth", false}, {"hid", false}, {"wifi", false}, {"hdmi", false}}}};
    }
    {
        std::unique_lock guard(key_lock);
        key_state = 0;
    }
    // The sub-app works on this object's display and status, so both must stay in place while it
    // is used. If its init fails it is dropped, and the display runs on without Wi-Fi pages.
    if (wifi_app && !wifi_app->init(UIU8G2AppWifi::InitReso{&display, logger, &status})) {
        log.warn("{} wifi app init failed", function_prefix());
        wifi_app.reset();
    }
    install_snapshot_request_guard();
    initialised = true;
    // With sleep_s at 0, the first frame sees a configured time as a change and starts the count
    // at that moment. Otherwise the count would run from 0 and the screen would go dark at once.
    last_activity = 0;
    sleep_s = 0;
    return true;
}

// Blocks until "need_exit" is "true" or the panel stops answering, then returns 0; before init it
// returns -1. Both conditions are checked ahead of each frame.
int UIU8G2App::run() {
    if (!initialised) {
        oled::log_of(logger).error("{} NOT init", function_prefix());
        return -1;
    }
    auto* u8g2 = handle();
    u8g2_SetPowerSave(u8g2, 0);
    u8g2_ClearBuffer(u8g2);
    // The text placement in the drawing helpers relies on these two settings.
    u8g2_SetFontRefHeightText(u8g2);
    u8g2_SetFontPosTop(u8g2);
    const I2CDevice in_use{bus, address};
    while (KVStore::instance().get_string("need_exit").value_or("") != "true" && device_answers(in_use)) {
        run_frame();
    }
    return 0;
}

// Copies status and key under their locks, so drawing holds neither, and the steps given the
// copies agree on what they saw.
void UIU8G2App::run_frame() {
    const int64_t now = now_s();
    BasicStatus frame_status;
    {
        std::shared_lock guard(status.lock);
        frame_status = status.status;
    }
    KeyState key = 0;
    {
        std::shared_lock guard(key_lock);
        key = key_state;
    }
    u8g2_ClearBuffer(handle());
    read_sleep_time(now);
    // The sub-app is stepped in "listen" mode unless the mode machine has claimed the frame for
    // the Wi-Fi pages. Without that test it would run twice in a frame and its mode would be
    // overwritten.
    if (step_mode_machine(frame_status, key, now) && wifi_app) {
        KVStore::instance().set("u8g2_wifi_mode", "listen");
        wifi_app->run();
    }
    write_status_fields(frame_status);
    send_and_pace();
}

void UIU8G2App::read_sleep_time(int64_t now) {
    std::optional<int64_t> wanted;
    {
        std::shared_lock guard(state_lock);
        auto found = state.find("sleep_s");
        if (found != state.end()) wanted = sleep_seconds(*found);
    }
    // A missing or non-numeric entry switches the sleep off. A changed time restarts the count,
    // which also wakes a dark screen if the new time is above 0.
    if (!wanted) {
        sleep_s = 0;
    } else if (*wanted != sleep_s) {
        last_activity = now;
        sleep_s = *wanted;
    }
}

// Draws the current mode's page, then reacts to the key; a change of mode shows in the next frame.
// Returns whether the sub-app may still listen in this frame.
bool UIU8G2App::step_mode_machine(const BasicStatus& frame_status, KeyState key, int64_t now) {
    // With 60 s and the last activity at 1000, the sleep is due at 1060; 0 means no sleep.
    const bool sleep_expired = sleep_s != 0 && now - last_activity >= sleep_s;
    bool listen = true;
    auto set_sleep = [this](bool dark) {
        std::unique_lock guard(state_lock);
        state["sleep"] = dark;
    };
    switch (mode) {
        case BASIC_DISPLAY: {
            draw_basic(frame_status);
            set_sleep(false);
            const int before = mode;
            if (key == key_state::pressed) {
                // A short press acts on release: it is noted here and darkens the screen once the
                // key is idle again.
                press_seen = true;
            } else if (press_seen) {
                if (key == key_state::idle) {
                    press_seen = false;
                    // Backdates the activity so that BLACK_SCREEN does not wake at once: with 60 s
                    // at time 1000 it becomes 940, and 60 < 60 is false.
                    last_activity = now - sleep_s;
                    change_mode(BLACK_SCREEN);
                } else if (key == key_state::long_press && previous_mode != AP_MODE_PAGE) {
                    // The press became a long one: its release must not darken the page it returns to.
                    press_seen = false;
                    change_mode(AP_MODE_PROMPT);
                }
            } else if (key == key_state::long_press && previous_mode != AP_MODE_PAGE) {
                // A long press that ended the Wi-Fi pages may still be held on return.
                // previous_mode is then AP_MODE_PAGE, which keeps it from opening the prompt again
                // until the key has been idle.
                change_mode(AP_MODE_PROMPT);
            } else if (key == key_state::idle) {
                previous_mode = BASIC_DISPLAY;
            }
            // Skipped when the key has already changed the mode in this frame, so an expired sleep
            // does not undo that choice.
            if (mode == before && sleep_expired) change_mode(BLACK_SCREEN);
            break;
        }
        case BLACK_SCREEN:
            // Nothing is drawn: the buffer was cleared at the start of the frame, so an empty
            // picture is sent.
            set_sleep(true);
            if (key == key_state::pressed) {
                press_seen = true;
            } else if (press_seen && key == key_state::idle) {
                press_seen = false;
                last_activity = now;
                change_mode(BASIC_DISPLAY);
            } else if (sleep_s != 0 && now - last_activity < sleep_s) {
                last_activity = now;
                change_mode(BASIC_DISPLAY);
            }
            break;
        case AP_MODE_PROMPT:
            // A Wi-Fi flag without a value means there is nothing to set up: the status page
            // stays, and release leads back to it.
            if (frame_status.has_wlan_ip.has_value()) {
                if (!is_pikvm(frame_status.server_type)) draw_ap_prompt();
            } else {
                draw_basic(frame_status);
            }
            if (frame_status.has_wlan_ip.has_value() && key == key_state::idle) {
                if (wifi_app) {
                    // The sub-app's next step, in the following frame, must find "ap". listen =
                    // false keeps run_frame from writing "listen" over it in this one.
                    KVStore::instance().set("u8g2_wifi_mode", "ap");
                    change_mode(AP_MODE_PAGE);
                    listen = false;
                } else {
                    // Without a sub-app there are no Wi-Fi pages to show.
                    last_activity = now;
                    change_mode(BASIC_DISPLAY);
                }
            } else if (key == key_state::idle) {
                change_mode(BASIC_DISPLAY);
            } else if (key == key_state::long_long_press) {
                change_mode(RESET_MODE_PROMPT);
            }
            break;
        case AP_MODE_PAGE:
            // Asks the live status rather than the frame's copy. Leaving here keeps listen true,
            // so the sub-app goes back to "listen" in the same frame.
            if (server_is_pikvm()) {
                last_activity = now;
                change_mode(BASIC_DISPLAY);
                break;
            }
            listen = false;
            // Any other answer than wifi_pages_done, an error included, keeps the pages open.
            if (!wifi_app || wifi_app->run() == wifi_pages_done) {
                last_activity = now;
                change_mode(BASIC_DISPLAY);
            }
            break;
        case RESET_MODE_PROMPT:
            draw_reset_prompt();
            if (key == key_state::idle) change_mode(RESET_MODE_PAGE);
            break;
        case RESET_MODE_PAGE:
            draw_reset();
            // The first frame starts the reset; later ones poll with no waiting, so the spinner
            // keeps turning. get() makes the future invalid again, which lets the next reset start
            // a new task.
            if (!reset_task.valid()) {
                start_reset_task();
            } else if (reset_task.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                (void)reset_task.get();
                last_activity = now;
                change_mode(BASIC_DISPLAY);
            }
            break;
        default:
            oled::log_of(logger).warn("{} Unknown MODE, reset to BASIC_DISPLAY", function_prefix());
            last_activity = now;
            change_mode(BASIC_DISPLAY);
            break;
    }
    return listen;
}

void UIU8G2App::change_mode(int next) {
    oled::log_of(logger).debug("APPM CHANGE MODE: {} --> {}", mode_name(mode), mode_name(next));
    // The long-press test in BASIC_DISPLAY depends on previous_mode, so modes should change
    // through here.
    previous_mode = mode;
    mode = next;
}

bool UIU8G2App::server_is_pikvm() {
    std::shared_lock guard(status.lock);
    return is_pikvm(status.status.server_type);
}

void UIU8G2App::start_reset_task() {
    // The task works on copies of the logger and the reset function, not on this object. A future
    // from std::async waits for its task when destroyed, so destroying the app waits for a running
    // reset.
    reset_task = std::async(std::launch::async, [logger = logger, reset = seams_.factory_reset] {
        oled::log_of(logger).debug("RESET TASK Start");
        (void)reset();
        return std::expected<void, std::string>{};
    });
}

void UIU8G2App::write_status_fields(const BasicStatus& frame_status) {
    // A signal on either input counts; a flag without a value compares as false.
    const bool hdmi = frame_status.hdmi_signal == true || frame_status.hdmi_signal2.value_or(false);
    std::unique_lock guard(state_lock);
    auto& fields = state["status"];
    fields["eth"] = frame_status.has_eth_ip.value_or(false);
    fields["hid"] = frame_status.usb_configured.value_or(false);
    fields["wifi"] = frame_status.has_wlan_ip.value_or(false);
    fields["hdmi"] = hdmi;
}

void UIU8G2App::send_and_pace() {
    const int64_t t0 = now_ms();
    u8g2_SendBuffer(handle());
    const int64_t took = now_ms() - t0;
    // Only the sending time counts towards the period: 30 ms of sending leaves a pause of 70 ms,
    // and 100 ms or more leaves none.
    if (took < frame_period_ms) seams_.pause(std::chrono::milliseconds(frame_period_ms - took));
    if (took < slow_frame_ms) return;
    oled::log_of(logger).error("{} draw 1 frame takes {}ms >= {}ms", function_prefix(), took, slow_frame_ms);
    // The run loop sees this before its next frame and ends.
    KVStore::instance().set("need_exit", "true");
    leave_slow_frame_marker();
}

// The first slow frame leaves u8g2f1; one that finds it there leaves u8g2f2; after that nothing
// changes. Errors creating the directory are ignored, as the marker then simply cannot be written.
void UIU8G2App::leave_slow_frame_marker() {
    std::error_code ignored;
    std::filesystem::create_directories(tools::fixed_path("/dev/shm/corvane/ui"), ignored);
    if (create_marker(tools::fixed_path("/dev/shm/corvane/ui/u8g2f1"))) return;
    (void)create_marker(tools::fixed_path("/dev/shm/corvane/ui/u8g2f2"));
}

int64_t UIU8G2App::now_s() const {
    return std::chrono::duration_cast<std::chrono::seconds>(seams_.clock().time_since_epoch()).count();
}

int64_t UIU8G2App::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(seams_.clock().time_since_epoch()).count();
}

void UIU8G2App::on_basic_status(const BasicStatus& snapshot) {
    // The same lock guards the status for the Wi-Fi sub-app, which holds a pointer to it.
    std::unique_lock guard(status.lock);
    status.status = snapshot;
}

// Only the latest state is kept: the frame loop samples it once per frame, so a change that is
// undone between two frames goes unseen.
void UIU8G2App::on_key_status(KeyState state_now) {
    std::unique_lock guard(key_lock);
    key_state = state_now;
}

// Call this before the init that takes the device: the sub-app receives the logger pointer as it
// is then. Messages logged earlier are dropped.
void UIU8G2App::init(const std::string& level, const std::string& type, const std::string& file) {
    auto made = std::make_shared<DefaultLogger2>("UIU8G2App");
    made->init(level, type, file);
    logger = std::move(made);
}

std::shared_ptr<spdlog::logger> UIU8G2App::get_logger() {
    return logger ? logger->get_logger() : nullptr;
}

// Returns a copy made under the lock, so the caller can read it while frames go on updating the
// original.
nlohmann::json UIU8G2App::get() {
    std::shared_lock guard(state_lock);
    return state;
}

// Works on a copy of the request, saves what belongs in the settings file and then merges the copy
// into the document. The running loop picks up a new sleep time from there at its next frame.
std::expected<void, std::string> UIU8G2App::set(const nlohmann::json& request) {
    if (!request.is_object()) return std::unexpected("Input type error: not a json object");
    nlohmann::json change = request;
    auto sleep = change.find("sleep_s");
    std::optional<int> saved_sleep;
    if (sleep != change.end()) {
        // Only whole numbers are saved, and the clamped value also replaces the one in the copy,
        // so file and document agree. A fraction such as 30.5 reaches the document unsaved; the
        // loop cuts it to 30.
        const bool integer = sleep->is_number_integer();
        if (const auto seconds = sleep_seconds(*sleep)) {
            if (integer) {
                saved_sleep = static_cast<int>(*seconds);
                *sleep = *seconds;
            }
        }
    }
    auto dir = change.find("dir");
    const std::optional<bool> saved_dir =
        dir != change.end() && dir->is_boolean() ? std::optional<bool>(dir->get<bool>()) : std::nullopt;
    // The document changes only once the settings are saved, so that it never shows what a restart loses.
    // Both in one write, so that a failure leaves neither saved while the document shows neither.
    Settings saved;
    if (saved_sleep) saved.emplace_back("oled.sleep", *saved_sleep);
    if (saved_dir) saved.emplace_back("oled.dir", *saved_dir);
    // The write to flash takes long enough to miss a key press: the display's loop, which reads the
    // document every frame, waits only for the merge. One set at a time from the save to the merge, so that
    // the file ends as the document does.
    std::lock_guard saving(save_lock);
    // With nothing to save, the file is left alone and the merge still happens. If both settings
    // fail, the error reads "cannot save oled.sleep, oled.dir".
    if (!saved.empty() && !seams_.save_settings(saved)) {
        std::string keys;
        for (const auto& entry : saved) keys += (keys.empty() ? "" : ", ") + entry.first;
        return std::unexpected("cannot save " + keys);
    }
    // Taken after save_lock and held just for the merge; code that needs both locks must keep this
    // order.
    std::unique_lock guard(state_lock);
    merge_existing(state, change);
    return {};
}

std::string UIU8G2App::name() {
    return "ui";
}
