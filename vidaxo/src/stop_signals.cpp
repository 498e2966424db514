/*
 * Turns SIGINT and SIGTERM into a cleared running flag.
 */
#include "vidaxo/stop_signals.h"

#include <csignal>

#include "tools/exit_signals.h"
#include "vidaxo/process_objects.h"

namespace vidaxo {

void on_stop_signal(int) {
    running.store(false);
}

void install_stop_signal_handlers() {
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    // Asked after the handlers are in place, so a stop reported from before them still clears
    // running.
    if (poll_exit_signal()) running.store(false);
}

}  // namespace vidaxo
