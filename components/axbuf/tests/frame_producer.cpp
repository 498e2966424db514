// Stands in for vidaxo in the tests of the frame's consumers: builds the capture pipeline in its own
// process, prints "ready" and renders frames until it is killed.

#include <unistd.h>

#include <cstdio>

#include "ax_sim/control.h"
#include "ax_sys_api.h"

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (AX_SYS_Init() != 0) return 3;
    if (int32_t result = ax_sim::bring_up_pipeline({}); result != 0) {
        std::printf("error 0x%X\n", static_cast<unsigned>(result));
        return 1;
    }
    std::printf("ready\n");
    for (;;) pause();
}
