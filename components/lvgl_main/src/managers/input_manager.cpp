/*
 * Feeds LVGL from three Linux input devices, an encoder, a key and a touch panel, and keeps track
 * of when input last arrived. init opens the devices and creates one LVGL input device for each,
 * whose callbacks reach the read methods through the singleton. Each read drains the waiting
 * events and reports the resulting state. idle_stamp_ can be shifted for idle checks, while
 * last_input_ records real activity. When LVGL deletes the last of its input devices, forget
 * closes the files so that init can run again.
 */
#include "lvgl_main/managers/input_manager.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/location_prefix.h"

namespace {

// The next whole event of a non-blocking device; false when none is waiting (or the device failed).
bool next_event(int fd, input_event& event) {
    if (fd < 0) return false;
    while (true) {
        ssize_t n = ::read(fd, &event, sizeof event);
        // A signal can interrupt the read before any data arrives, which is no reason to stop.
        if (n < 0 && errno == EINTR) continue;
        return n == static_cast<ssize_t>(sizeof event);
    }
}

// Empties the queue while input is disabled, so that old events are not acted on once it is
// enabled again.
void drop_events(int fd) {
    input_event event{};
    while (next_event(fd, event)) {
    }
}

// LVGL's read callback for one of the manager's devices: the manager is process-wide.
template <void (LvglInputManager::*Read)(lv_indev_data_t*)>
void read_callback(lv_indev_t*, lv_indev_data_t* data) {
    (LvglInputManager::instance().*Read)(data);
}

// Non-blocking mode is essential: the read callbacks run inside LVGL's own loop, and a blocking
// read would freeze the display.
int open_device(std::string_view path) {
    return ::open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

LvglInputManager& LvglInputManager::instance() {
    static LvglInputManager manager;
    return manager;
}

LvglInputManager::LvglInputManager() {
    // Starting both stamps at the present keeps the process from counting as idle at once.
    idle_stamp_ = last_input_ = clock();
}

// The LVGL input devices belong to the library, which frees them with itself and tells forget: at exit it may
// already be gone.
LvglInputManager::~LvglInputManager() {
    close_devices();
}

void LvglInputManager::init(const std::string& level, const std::string& type, const std::string& file) {
    logger_.init(level, type, file);
}

// Used before init, it logs errors to the file.
std::shared_ptr<spdlog::logger> LvglInputManager::get_logger() {
    if (!logger_.get_logger()) init("error", "file", "");
    return logger_.get_logger();
}

std::int64_t LvglInputManager::clock() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count();
}

void LvglInputManager::set_clock(tools::MonotonicClock clock) {
    clock_ = std::move(clock);
    // The stamps restart because times from two different clocks cannot be compared.
    idle_stamp_ = last_input_ = this->clock();
}

// Succeeds completely or leaves no device open. While any LVGL input device still exists it
// returns true and ignores reso.
bool LvglInputManager::init(const InitReso& reso) {
    if (encoder_ != nullptr || keypad_ != nullptr || pointer_ != nullptr) return true;
    encoder_direction_ = reso.encoder_forward ? 1 : -1;
    // The entries hold references to the descriptor members, so storing to device.fd below sets
    // the member itself.
    struct Device {
        int& fd;
        std::string_view path;
        const char* what;
    } devices[] = {{encoder_fd_, reso.encoder_dev, "encdev"},
                   {key_fd_, reso.key_dev, "keydev"},
                   {touch_fd_, reso.touch_dev, "tpdev"}};
    for (auto& device : devices) {
        device.fd = open_device(device.path);
        if (device.fd < 0) {
            get_logger()->error("{} open {}<{}> failed: {}", function_prefix(), device.what, device.path,
                                std::strerror(errno));
            // The next init opens the devices it is given, not these.
            close_devices();
            return false;
        }
    }
    encoder_ = lv_indev_create();
    lv_indev_set_type(encoder_, LV_INDEV_TYPE_ENCODER);
    lv_indev_set_read_cb(encoder_, read_callback<&LvglInputManager::read_encoder>);
    keypad_ = lv_indev_create();
    lv_indev_set_type(keypad_, LV_INDEV_TYPE_KEYPAD);
    lv_indev_set_read_cb(keypad_, read_callback<&LvglInputManager::read_keypad>);
    lv_indev_set_long_press_time(keypad_, 500);
    pointer_ = lv_indev_create();
    lv_indev_set_type(pointer_, LV_INDEV_TYPE_POINTER);
    lv_indev_set_read_cb(pointer_, read_callback<&LvglInputManager::read_pointer>);
    lv_indev_set_long_press_time(pointer_, 800);
    // The delete event is how the manager learns that a pointer is about to become invalid.
    for (lv_indev_t* indev : {encoder_, keypad_, pointer_})
        lv_indev_add_event_cb(indev, on_indev_deleted, LV_EVENT_DELETE, this);
    idle_back_ms_ = idle_back;
    return true;
}

void LvglInputManager::on_indev_deleted(lv_event_t* e) {
    static_cast<LvglInputManager*>(lv_event_get_user_data(e))
        ->forget(static_cast<lv_indev_t*>(lv_event_get_target(e)));
}

// Clears the pointers to a device that LVGL is deleting. The files stay open until the last of the
// three is gone, since the others still read theirs.
void LvglInputManager::forget(lv_indev_t* indev) {
    for (lv_indev_t** mine : {&encoder_, &keypad_, &pointer_}) {
        if (*mine == indev) *mine = nullptr;
    }
    if (last_indev_ == indev) last_indev_ = nullptr;
    if (encoder_ != nullptr || keypad_ != nullptr || pointer_ != nullptr) return;
    // Nothing reads the devices any more: the next init starts afresh.
    close_devices();
    half_step_pending_ = false;
    touch_x_ = touch_y_ = 0;
    touch_pressed_ = false;
    key_pressed_ = false;
}

// Setting each descriptor to -1 makes a second call harmless and makes next_event report no
// events.
void LvglInputManager::close_devices() {
    for (int* fd : {&encoder_fd_, &key_fd_, &touch_fd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool LvglInputManager::idle_for(std::int64_t ms) const {
    return clock() - idle_stamp_ >= ms;
}

void LvglInputManager::mark_activity() {
    idle_stamp_ = last_input_ = clock();
}

// Restarts the idle time, or with idle_now makes it look as if idle_back_ms_ had already passed.
// If idle_back_ms_ were 3000, idle_for(3000) would be true straight away. last_input_ is left as
// it was.
void LvglInputManager::reset_idle(bool idle_now) {
    idle_stamp_ = clock() - (idle_now ? idle_back_ms_ : 0);
}

void LvglInputManager::enable_input() {
    input_enabled_ = true;
}

void LvglInputManager::disable_input() {
    input_enabled_ = false;
}

// One step of the encoder takes two relative events with equal values. The first is held as a half
// step, possibly across calls, and the second completes it. Two events of 1 with
// encoder_direction_ at -1 give an enc_diff of -1.
void LvglInputManager::read_encoder(lv_indev_data_t* data) {
    data->enc_diff = 0;
    data->state = LV_INDEV_STATE_RELEASED;
    if (!input_enabled_) {
        drop_events(encoder_fd_);
        return;
    }
    const std::int64_t now = clock();
    // A half step older than half_step_limit is dropped, so that it cannot pair with the first
    // event of a later turn.
    if (half_step_pending_ && now - half_step_time_ > half_step_limit) {
        get_logger()->warn("{} discard stale half-step value {}", function_prefix(), half_step_value_);
        half_step_pending_ = false;
    }
    input_event event{};
    while (next_event(encoder_fd_, event)) {
        if (event.type != EV_REL) continue;
        if (!half_step_pending_) {
            half_step_value_ = event.value;
            half_step_time_ = now;
            half_step_pending_ = true;
        } else if (event.value == half_step_value_) {
            data->enc_diff = static_cast<std::int16_t>(event.value * encoder_direction_);
            // Only a completed step counts as activity; a lone half step does not end the idle
            // time.
            mark_activity();
            half_step_pending_ = false;
        } else {
            get_logger()->warn("{} mismatched pair: {} != {}", function_prefix(), event.value,
                               half_step_value_);
            // Both halves of a mismatched pair are thrown away, and the next event starts a new
            // pair.
            half_step_pending_ = false;
        }
    }
}

void LvglInputManager::read_keypad(lv_indev_data_t* data) {
    // Whatever key code the device sends, LVGL sees Enter.
    data->key = LV_KEY_ENTER;
    // The loop below empties the queue itself, so LVGL need not call again for more.
    data->continue_reading = false;
    if (!input_enabled_) {
        drop_events(key_fd_);
        data->state = LV_INDEV_STATE_RELEASED;
        return;
    }
    input_event event{};
    while (next_event(key_fd_, event)) {
        if (event.type != EV_KEY) continue;
        // Linux sends 0 for release, 1 for press and 2 for auto-repeat, so a repeat still counts
        // as pressed.
        key_pressed_ = event.value != 0;
        mark_activity();
        last_indev_ = keypad_;
    }
    // The state comes from the member because a held key may send no event between two reads.
    data->state = key_pressed_ ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

void LvglInputManager::read_pointer(lv_indev_data_t* data) {
    if (!input_enabled_) {
        drop_events(touch_fd_);
        data->state = LV_INDEV_STATE_RELEASED;
        return;
    }
    input_event event{};
    while (next_event(touch_fd_, event)) {
        if (event.type == EV_ABS) {
            // Multi-touch and single-touch axis codes are both accepted. An axis that did not
            // change sends no event, so the last values are kept in members.
            if (event.code == ABS_MT_POSITION_X || event.code == ABS_X) touch_x_ = event.value;
            if (event.code == ABS_MT_POSITION_Y || event.code == ABS_Y) touch_y_ = event.value;
        } else if (event.type == EV_KEY && event.code == BTN_TOUCH) {
            touch_pressed_ = event.value != 0;
            last_indev_ = pointer_;
        }
    }
    data->point.x = touch_x_;
    data->point.y = touch_y_;
    data->state = touch_pressed_ ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    // Marked on each read while touched, not just on events, so a finger resting still keeps the
    // screen from going idle.
    if (touch_pressed_) mark_activity();
}
