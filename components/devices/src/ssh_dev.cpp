/*
 * Queues the ssh units' changes on the worker pool and returns true without waiting for them;
 * either unit being active counts as enabled.
 */
#include "devices/ssh_dev.h"

#include <asio/post.hpp>

#include "devices/systemd_client.h"
#include "tools/command.h"
#include "tools/worker_pool.h"

namespace SSH {

bool Dev::is_enabled() {
    return any_unit_active({"ssh.service", "ssh.socket"});
}

bool Dev::enable() {
    asio::post(*worker_pool(), [] {
        start_unit("ssh.socket");
        start_unit("ssh.service");
    });
    return true;
}

bool Dev::disable() {
    asio::post(*worker_pool(), [] {
        stop_unit("ssh.socket");
        stop_unit("ssh.service");
        // Stopping the units can leave session processes running, so the processes named sshd are
        // signalled as well.
        run_command("pkill", "sshd");
    });
    return true;
}

Dev& dev() {
    static Dev instance;
    return instance;
}

}  // namespace SSH
