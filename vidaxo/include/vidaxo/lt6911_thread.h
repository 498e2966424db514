#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "vidaxo/ax_vin_data.h"
#include "vidaxo/lt6911_util.h"

namespace vidaxo {

// What the watcher waits on for the bridge's status notices. The driver signals its status file with
// priority events, which no regular file can give; tests watch a FIFO for readable data instead.
struct StatusWatch {
    std::string path;
    int open_flags;
    uint32_t events;   // registered with epoll
    uint32_t trigger;  // the events that count as a notice
};

// The bridge driver's status file under the bridge's directory.
StatusWatch bridge_status_watch(const Lt6911Util& bridge);

// Starts the bridge watcher with its own copy of the shared record and answers the started thread. While
// a client is connected it follows the bridge's status notices: a new resolution is acknowledged and,
// once the bridge is stable, the VIN and IVPS part of the pipeline is rebuilt for it and the client gets
// one "res_change" notice; an unknown or erroneous resolution power-cycles the bridge. It runs until the
// run flag is cleared, checking it every 500 ms without a client and every 2000 ms with one.
std::thread start_bridge_watcher(std::shared_ptr<_ax_vin_data_t> data, StatusWatch watch);

// The watcher on bridge_status_watch(*lt6911_util).
std::thread _lt6911_thread(std::shared_ptr<_ax_vin_data_t> data);

}  // namespace vidaxo
