#pragma once

#include <string>

namespace ax_board {

// The device through which the pin-mux registers are written. On the appliance that is /dev/mem. In a
// simulator build it is the file /dev/mem below the simulated appliance root (VORMAND_ROOT), made
// large enough to hold the pin-mux page; empty when no root is set or the file is not a regular file,
// so that nothing can reach a real device.
std::string mem_device_path();

}  // namespace ax_board
