#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

// What the load and fault runs measure of the simulated appliance, and how long they run.
namespace run_figures {

// The short form (CI) or, with VORMAND_LONG_RUNS=1, the long one.
bool long_runs();
template <typename T>
T short_or_long(T short_form, T long_form) {
    return long_runs() ? long_form : short_form;
}

// A process's resident memory (VmRSS) in KiB and its open descriptors; -1 when it is gone.
long resident_kib(pid_t pid);
long open_descriptors(pid_t pid);
// Whether the UI loop made more than 5 steps a second since `since`, when it had made `from`. Counted over
// the whole time, not each second: a UI held by another's work stands still, while a loaded machine's
// sanitizer build only slows it, one step taking up to two seconds.
bool ui_kept_stepping(std::size_t from, std::chrono::steady_clock::time_point since);
// The figure of the steps after the first `from` ones: their number and busy times, as the simulator's
// --measure run prints them.
std::string ui_loop_figure(const std::string& what, std::size_t from);

}  // namespace run_figures
