#pragma once

#include "vidaxo/sleeper.h"

namespace vidaxo {

// vidaxo's start-up, serving and stop; answers the exit code: 0 after help, version, a raw dump, an
// orderly stop or a capture pipeline that could not be built, 1 for a command line or configuration that
// cannot be used, -1 when a set-up step fails. The waits for the bridge and the SoC's modules pass time
// through sleep.
int run_vidaxo(int argc, const char* const* argv, const Sleeper& sleep = real_sleep);

}  // namespace vidaxo
