#pragma once

#include <linux/input.h>

#include <cstdint>
#include <string>
#include <vector>

// One of the simulated appliance's event devices, a FIFO that lumeno reads: input events are written to it
// whole, and nothing is sent (the events are dropped) while no program reads it.
class EventFifo {
  public:
    explicit EventFifo(std::string path) : path_(std::move(path)) {}
    ~EventFifo();
    EventFifo(const EventFifo&) = delete;
    EventFifo& operator=(const EventFifo&) = delete;

    struct Event {
        uint16_t type;
        uint16_t code;
        int32_t value;
    };
    // Writes the events followed by a report's end (EV_SYN), all stamped with the time of the write; false
    // when no program reads the device.
    bool send(const std::vector<Event>& events);
    // Nothing written is left for the reader to take, or no program reads the device.
    bool all_read() const;

  private:
    bool open_for_writing();

    std::string path_;
    int fd_ = -1;
};
