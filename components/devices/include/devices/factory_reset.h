#pragma once

#include <expected>
#include <string>

// Resets the appliance to its defaults by running the reset script that the system places under
// /dev/shm: makes it executable and runs it in its own systemd scope, returning when it has ended.
// /dev/shm is writable by everyone, so the script runs only when it is a regular file (not a symbolic
// link) owned by root and not writable by group or others, in folders below /dev/shm that are root's
// and not writable by group or others either; otherwise the reset is refused with the reason (also
// logged).
std::expected<void, std::string> reset_to_default();
