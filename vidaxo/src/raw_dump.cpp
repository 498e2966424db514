#include "vidaxo/raw_dump.h"

#include "tools/location_prefix.h"
#include "vidaxo/ax_modules.h"

namespace vidaxo {

int run_raw_dump(const Sleeper& sleep, spdlog::logger& log) {
    if (!wait_ax_modules(sleep)) {
        log.error("{} AX module not loaded", function_prefix());
        return -1;
    }
    log.error("{} Raw frame dump needs the capture pipeline, which this build does not have",
              function_prefix());
    return -1;
}

}  // namespace vidaxo
