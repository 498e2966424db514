#pragma once

#include <chrono>

namespace vidaxo {

// How long the stack trace may take: a trace stuck on a lock ends the process all the same.
inline constexpr std::chrono::seconds trace_time_limit{5};

// Installs segv_handler for SIGSEGV.
void install_segv_handler();

// For SIGSEGV: prints "Stack trace:" and one line per frame of the crashed thread to standard output,
// then ends the process with status 255 at once, without running exit-time destructors over a state
// that may be corrupt; with 255 also when the trace is not done within trace_time_limit.
void segv_handler(int sig);

}  // namespace vidaxo
