#pragma once

#include <span>

// The stop order: a stop signal only raises a process-wide flag, which the polling loops copy into the
// KVStore key "need_exit". Only a start clears the flag, as it installs the handlers.

// Installs the handler for each of the signals (at most eight), with restart semantics, and forgets a
// stop signal of an earlier run.
void install_exit_signals(std::span<const int> signals);

// When a stop signal has arrived: sets "need_exit" to "true" and answers true.
bool poll_exit_signal();
