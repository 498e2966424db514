#pragma once

#include <memory>
#include <thread>

#include "vidaxo/ax_vin_data.h"

namespace vidaxo {

// Starts the bridge watcher with its own copy of the shared record and answers the started thread. It
// runs until the run flag is cleared, checking it every 500 ms.
std::thread _lt6911_thread(std::shared_ptr<_ax_vin_data_t> data);

}  // namespace vidaxo
