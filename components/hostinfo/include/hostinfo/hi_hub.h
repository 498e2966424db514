#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "hostinfo/ihi_comm_channel.h"
#include "hostinfo/ihi_protocol_handler.h"
#include "tools/result.h"

// The process-wide registry that joins the host-info channels to the frame handlers. Registrations stay
// until exit; the hub shares ownership of what it holds. Lock order: the hub, then a channel, then a
// handler.
class HIHub {
  public:
    static HIHub& instance();

    HIHub(const HIHub&) = delete;
    HIHub& operator=(const HIHub&) = delete;

    // Starts the channel and keeps it, even when it did not start. Errors: "nullptr", "exists".
    Result<void, std::string> add_channel(std::shared_ptr<IHICommChannel> channel);
    // Keeps the handler. Errors: "nullptr", "exists".
    Result<void, std::string> add_handler(std::shared_ptr<IHIProtocolHandler> handler);

    // Hands every channel's new data to every handler; while either list is empty, nothing is taken.
    // The supervisor calls it once a second.
    void poll();

  private:
    // Tests start each case from the hub a fresh process has.
    friend struct HubReset;

    HIHub();
    // Handlers go first; dropping a channel stops and joins its thread.
    ~HIHub();

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<IHICommChannel>> channels_;
    std::unordered_map<std::string, std::shared_ptr<IHIProtocolHandler>> handlers_;
};
