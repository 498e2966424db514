#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lumeno/startup_deps.h"

// lumeno from its command line to its result: start-up, the chosen UI application's loop on this thread
// with the supervisor thread beside it, and the stop in order. Answers 0 after help, version or "ghchk",
// 1 when the command line or the log settings cannot be used, -1 when no UI application starts, else the
// application's result.
int lumeno_main(const std::vector<std::string>& args, const StartupDeps& deps);
// The same with the dependencies made only once the command line asks for a start, so that help,
// version and a command line that is refused touch no file of the appliance.
int lumeno_main(const std::vector<std::string>& args, const std::function<StartupDeps()>& make_deps);
