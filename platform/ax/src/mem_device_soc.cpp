/*
 * Gives the kernel's own physical memory device as the path.
 */
#include "ax_board/mem_device.h"

namespace ax_board {

std::string mem_device_path() {
    return "/dev/mem";
}

}  // namespace ax_board
