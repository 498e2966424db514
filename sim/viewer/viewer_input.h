#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "event_fifo.h"

// The viewer's input to the simulated appliance: the touch panel, the rotary encoder, the encoder's key and
// the hardware key, as its window takes them from the mouse and the keyboard. lumeno's UI does not see the
// events themselves but samples the state they leave at each of its reads, and its key monitor samples the
// hardware key's level, so a press and its release that come together (a touchpad's tap, a scripted click)
// would be no press at all. Each press and release therefore waits, behind all that came before it, until
// the appliance has taken what came before; the rest waits only for its turn.
class ViewerInput {
  public:
    using Clock = std::chrono::steady_clock;

    // The simulated appliance's root.
    explicit ViewerInput(const std::string& root);

    // The touch panel, at the UI's point (x, y) of its 320 x 172 picture; a move counts only while touched.
    void touch_down(int x, int y);
    void touch_move(int x, int y);
    void touch_up();
    // The rotary encoder, one detent on (1) or back (-1).
    void turn(int detent);
    void encoder_key(bool down);
    void hardware_key(bool pressed);

    // Writes what waited and may go by now; the viewer calls it at each of its frames.
    void pump(Clock::time_point now = Clock::now());
    // Nothing waits to be written.
    bool idle() const;

  private:
    // One event device: its reports in order.
    class Device {
      public:
        explicit Device(std::string path);
        // A press or release waits until lumeno read all before it.
        void send(std::vector<EventFifo::Event> events, bool press_or_release);
        void pump(Clock::time_point now);
        bool idle() const { return waiting_.empty(); }

      private:
        struct Report {
            std::vector<EventFifo::Event> events;
            bool press_or_release;
        };
        EventFifo fifo_;
        std::deque<Report> waiting_;
        // Since when the device held nothing unread; none while what was written last is unread.
        std::optional<Clock::time_point> all_read_since_;
        Clock::time_point last_write_;
    };

    std::string key_level_;
    Device touch_;
    Device encoder_;
    Device encoder_key_;
    bool touching_ = false;
    // The hardware key's levels to come (true: pressed), each written once the one before was held long
    // enough.
    std::deque<bool> key_levels_;
    Clock::time_point key_changed_;
};
