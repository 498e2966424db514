#pragma once

#include <atomic>
#include <memory>

#include "tools/logger.h"
#include "vidaxo/axera_util.h"
#include "vidaxo/lt6911_util.h"

namespace vidaxo {

// Both threads run while this is set. A stop signal or a pipeline that cannot be built clears it.
extern std::atomic<bool> running;

// The logger "main", through which main and both threads write.
extern std::unique_ptr<DefaultLogger2> main_logger;

// The SoC's media libraries and the HDMI bridge; made by main before the threads start. Destroying
// axera_util at exit releases the pools and the media system.
extern std::unique_ptr<AxeraUtil> axera_util;
extern std::unique_ptr<Lt6911Util> lt6911_util;

}  // namespace vidaxo
