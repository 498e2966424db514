/*
 * Switches the mDNS daemon's systemd units from a worker-pool job, so enable and disable return
 * true without waiting for the units or reporting their outcome; is_enabled asks systemd directly.
 */
#include "devices/mdns_dev.h"

#include <asio/post.hpp>

#include "devices/systemd_client.h"
#include "tools/worker_pool.h"

namespace MDNS {

bool Dev::is_enabled() {
    return is_unit_active("avahi-daemon.service");
}

bool Dev::enable() {
    asio::post(*worker_pool(), [] {
        start_unit("avahi-daemon.socket");
        start_unit("avahi-daemon.service");
    });
    return true;
}

bool Dev::disable() {
    asio::post(*worker_pool(), [] {
        stop_unit("avahi-daemon.socket");
        stop_unit("avahi-daemon.service");
    });
    return true;
}

Dev& dev() {
    static Dev instance;
    return instance;
}

}  // namespace MDNS
