#pragma once

#include "devices/switchable_dev.h"

// The mDNS responder, switched through systemd ("avahi-daemon.socket" and "avahi-daemon.service").
// enable and disable post their job to worker_pool() and answer true at once; is_enabled asks systemd
// on the caller's thread.
namespace MDNS {

using IDev = ISwitchableDev;

class Dev final : public IDev {
  public:
    // The service is active.
    bool is_enabled() override;
    // Starts (and enables) the socket, then the service.
    bool enable() override;
    // Stops (and disables) the socket, then the service.
    bool disable() override;
};

Dev& dev();

}  // namespace MDNS
