#pragma once

#include "devices/switchable_dev.h"

// The SSH service, switched through systemd ("ssh.socket" and "ssh.service"). enable and disable post
// their job to worker_pool() and answer true at once; is_enabled asks systemd on the caller's thread.
namespace SSH {

using IDev = ISwitchableDev;

class Dev final : public IDev {
  public:
    // The service is active, or else the socket that starts it on demand.
    bool is_enabled() override;
    // Starts (and enables) the socket, then the service.
    bool enable() override;
    // Stops (and disables) the socket, then the service, then ends the running sshd sessions.
    bool disable() override;
};

Dev& dev();

}  // namespace SSH
