#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>

#include "devices/systemd_client.h"

struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    BusError() = default;
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    ~BusError() { sd_bus_error_free(&error); }

    const char* text() const { return error.message != nullptr ? error.message : "no reply"; }
};

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// A connection of its own to the system bus on which every call to the systemd manager ends by one
// deadline, the connection's authentication included. sd-bus's blocking calls wait up to 90 s for an
// authentication that a socket nobody serves never answers, and 25 s for a reply.
class BoundedBus {
  public:
    explicit BoundedBus(std::chrono::milliseconds budget);

    // False when the bus cannot be reached: every call then fails at once.
    explicit operator bool() const { return bus_ != nullptr; }

    // A method call to the manager's destination, for sd_bus_message_append; null on failure.
    Message method_call(const char* path, const char* interface, const char* method);
    // Sends the call and waits for its reply until the deadline. sd-bus's result: negative errno on
    // failure (-ETIMEDOUT once the deadline has passed), with the manager's error in error.
    int call(sd_bus_message* request, BusError& error, Message& reply);

  private:
    // Microseconds until the deadline, 0 once it has passed.
    uint64_t left_us() const;

    SystemBus bus_;
    std::chrono::steady_clock::time_point deadline_;
};
