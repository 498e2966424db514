#pragma once

#include <csignal>
#include <string>

// What the run's helper services share.
namespace sim_service {

// Blocks SIGTERM and SIGINT in this thread and the threads it starts, for the main thread to take them
// with wait_for_stop() or sigtimedwait on the set answered.
sigset_t block_stop_signals();
void wait_for_stop(const sigset_t& stops);

// The appliance's path below VORMAND_ROOT.
std::string in_root(const std::string& path);

// Replaces the file with the text in one step, so a reader never sees part of it.
bool replace_file(const std::string& file, const std::string& text);

}  // namespace sim_service
