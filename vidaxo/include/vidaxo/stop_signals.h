#pragma once

namespace vidaxo {

// The handler of SIGINT and SIGTERM: clears the run flag, nothing else.
void on_stop_signal(int sig);

// Installs on_stop_signal for SIGINT and SIGTERM in place of the exit-signal registry's handler. A stop
// signal that the registry caught before clears the run flag at once, so no stop is lost.
void install_stop_signal_handlers();

}  // namespace vidaxo
