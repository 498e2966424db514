#include "vidaxo/process_objects.h"

namespace vidaxo {

// The signal handler stores to it, so it must be lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> running{true};

// Objects defined in this file are destroyed in reverse order at exit: a process-wide object that still
// logs while it is destroyed must be defined below main_logger.
std::unique_ptr<DefaultLogger2> main_logger;
std::unique_ptr<AxeraUtil> axera_util;
std::unique_ptr<Lt6911Util> lt6911_util;

}  // namespace vidaxo
