#pragma once

namespace vidaxo {

// Installs segv_handler for SIGSEGV.
void install_segv_handler();

// For SIGSEGV: prints "Stack trace:" and one line per frame of the crashed thread to standard output,
// then ends the process with status 255 at once, without running exit-time destructors over a state
// that may be corrupt.
void segv_handler(int sig);

}  // namespace vidaxo
