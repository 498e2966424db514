#include "viewer_input.h"

#include <fstream>

namespace {

using namespace std::chrono_literals;

// How long the device must have held nothing unread before a press or release goes: longer than lumeno's
// read of a device takes, so a read that took the last report has ended and cannot take this one too.
constexpr auto read_ended = 50ms;
// A reader that took nothing for so long is stuck: what waits goes anyway rather than never.
constexpr auto stuck_reader = 2s;
// Each level of the hardware key lasts at least this long: lumeno's key monitor samples the level at its
// updates, 100 ms apart, so this spans two of them even when one comes late.
constexpr auto key_hold = 300ms;

// The touch panel stands upright, 172 x 320: the UI's point (x, y) is the panel's (y, 319 - x).
constexpr int ui_width = 320;

}  // namespace

ViewerInput::ViewerInput(const std::string& root)
    : key_level_(root + "/sim/gpio/gpiochip3/2"),
      touch_(root + "/dev/input/event0"),
      encoder_(root + "/dev/input/event1"),
      encoder_key_(root + "/dev/input/event2"),
      key_changed_(Clock::now() - key_hold) {}

ViewerInput::Device::Device(std::string path)
    : fifo_(std::move(path)), all_read_since_(Clock::now() - read_ended), last_write_(Clock::now()) {}

void ViewerInput::Device::send(std::vector<EventFifo::Event> events, bool press_or_release) {
    waiting_.push_back({std::move(events), press_or_release});
}

void ViewerInput::Device::pump(Clock::time_point now) {
    if (!fifo_.all_read()) {
        all_read_since_.reset();
    } else if (!all_read_since_) {
        all_read_since_ = now;
    }
    while (!waiting_.empty()) {
        const Report& next = waiting_.front();
        const bool taken = all_read_since_ && now - *all_read_since_ >= read_ended;
        if (next.press_or_release && !taken && now - last_write_ < stuck_reader) return;
        fifo_.send(next.events);
        waiting_.pop_front();
        all_read_since_.reset();
        last_write_ = now;
    }
}

void ViewerInput::touch_down(int x, int y) {
    touching_ = true;
    touch_.send({{EV_ABS, ABS_MT_POSITION_X, y},
                 {EV_ABS, ABS_MT_POSITION_Y, ui_width - 1 - x},
                 {EV_KEY, BTN_TOUCH, 1}},
                true);
    pump();
}

void ViewerInput::touch_move(int x, int y) {
    if (!touching_) return;
    touch_.send({{EV_ABS, ABS_MT_POSITION_X, y}, {EV_ABS, ABS_MT_POSITION_Y, ui_width - 1 - x}}, false);
    pump();
}

void ViewerInput::touch_up() {
    touching_ = false;
    touch_.send({{EV_KEY, BTN_TOUCH, 0}}, true);
    pump();
}

void ViewerInput::turn(int detent) {
    // One detent is two half steps of the same sign.
    encoder_.send({{EV_REL, REL_X, detent}}, false);
    encoder_.send({{EV_REL, REL_X, detent}}, false);
    pump();
}

void ViewerInput::encoder_key(bool down) {
    encoder_key_.send({{EV_KEY, KEY_ENTER, down ? 1 : 0}}, true);
    pump();
}

void ViewerInput::hardware_key(bool pressed) {
    key_levels_.push_back(pressed);
    pump();
}

void ViewerInput::pump(Clock::time_point now) {
    for (Device* device : {&touch_, &encoder_, &encoder_key_}) device->pump(now);
    // No reader tells when the level was seen: each one is held for the key monitor's samples.
    while (!key_levels_.empty() && now - key_changed_ >= key_hold) {
        std::ofstream(key_level_) << (key_levels_.front() ? "0\n" : "1\n");
        key_levels_.pop_front();
        key_changed_ = now;
    }
}

bool ViewerInput::idle() const {
    return touch_.idle() && encoder_.idle() && encoder_key_.idle() && key_levels_.empty();
}
