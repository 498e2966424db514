/*
 * Polls for the kernel module's directory under /sys/module, sleeping after each failed look, so
 * giving up takes ax_module_attempts times ax_module_retry.
 */
#include "vidaxo/ax_modules.h"

#include <sys/stat.h>

#include "tools/fixed_path.h"

namespace vidaxo {

bool wait_ax_modules(const Sleeper& sleep) {
    const std::string module = tools::fixed_path("/sys/module/ax_audio");
    for (int attempt = 0; attempt < ax_module_attempts; ++attempt) {
        struct stat info {};
        if (stat(module.c_str(), &info) == 0) return true;
        sleep(ax_module_retry);
    }
    return false;
}

}  // namespace vidaxo
