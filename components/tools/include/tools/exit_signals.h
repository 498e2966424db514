#pragma once

#include <span>

// The stop order: a stop signal only raises a process-wide flag, which the polling loops copy into the
// KVStore key "need_exit". The flag is never cleared.

// Installs the handler for each of the signals (at most eight), with restart semantics.
void install_exit_signals(std::span<const int> signals);

// When a stop signal has arrived: sets "need_exit" to "true" and answers true.
bool poll_exit_signal();
