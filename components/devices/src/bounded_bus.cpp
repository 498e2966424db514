/*
 * Sends method calls to the systemd manager asynchronously and drives the bus connection on the
 * caller's thread until on_reply marks the call done or time runs out. The deadline is set once,
 * at construction, so successive calls on one object share what is left of the budget. The reply
 * and the error land in objects the caller owns.
 */
#include "bounded_bus.h"

#include <cerrno>

namespace {

constexpr const char* destination = "org.freedesktop.systemd1";

struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};

struct PendingCall {
    bool done = false;
    int result = 0;
    BusError& error;
    Message& reply;
};

int on_reply(sd_bus_message* answer, void* userdata, sd_bus_error*) {
    auto& pending = *static_cast<PendingCall*>(userdata);
    pending.done = true;
    if (const sd_bus_error* failure = sd_bus_message_get_error(answer)) {
        // The copy returns a negative errno for the error, which becomes the result of call.
        pending.result = sd_bus_error_copy(&pending.error.error, failure);
    } else {
        // sd-bus only lends the message to the callback, so a reference of its own keeps the reply
        // alive.
        pending.reply.reset(sd_bus_message_ref(answer));
        pending.result = 1;
    }
    return 0;
}

}  // namespace

BoundedBus::BoundedBus(std::chrono::milliseconds budget)
    : bus_(open_system_bus()), deadline_(std::chrono::steady_clock::now() + budget) {}

Message BoundedBus::method_call(const char* path, const char* interface, const char* method) {
    sd_bus_message* request = nullptr;
    if (!bus_ ||
        sd_bus_message_new_method_call(bus_.get(), &request, destination, path, interface, method) < 0) {
        return nullptr;
    }
    return Message(request);
}

int BoundedBus::call(sd_bus_message* request, BusError& error, Message& reply) {
    if (!bus_ || request == nullptr) return -ENOTCONN;
    uint64_t left = left_us();
    if (left == 0) return -ETIMEDOUT;
    PendingCall pending{false, 0, error, reply};
    sd_bus_slot* raw_slot = nullptr;
    int result = sd_bus_call_async(bus_.get(), &raw_slot, request, on_reply, &pending, left);
    if (result < 0) return result;
    // Declared after pending and so destroyed first: on an early return this cancels the
    // outstanding call before the pending that on_reply writes to is gone.
    std::unique_ptr<sd_bus_slot, SlotUnref> slot(raw_slot);
    while (!pending.done) {
        result = sd_bus_process(bus_.get(), nullptr);
        if (result < 0) return result;
        // Something was processed and more may be queued; wait only when nothing is.
        if (result > 0) continue;
        left = left_us();
        if (left == 0) return -ETIMEDOUT;
        result = sd_bus_wait(bus_.get(), left);
        // A signal merely cuts the wait short; the next round recomputes the time left.
        if (result < 0 && result != -EINTR) return result;
    }
    return pending.result;
}

uint64_t BoundedBus::left_us() const {
    auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<uint64_t>(left.count()) : 0;
}
