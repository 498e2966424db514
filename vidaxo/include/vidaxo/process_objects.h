#pragma once

#include <atomic>
#include <memory>

#include "tools/logger.h"

namespace vidaxo {

// Both threads run while this is set. A stop signal or a pipeline that cannot be built clears it.
extern std::atomic<bool> running;

// The logger "main", through which main and both threads write.
extern std::unique_ptr<DefaultLogger2> main_logger;

}  // namespace vidaxo
