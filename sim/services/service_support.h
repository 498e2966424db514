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

// Whether the HDMI bridge passes an input on, from its driver files below VORMAND_ROOT: the receiver
// has a signal (hdmi_rx_status is not "EXTRACT") and neither power switch of the input reads "off".
bool bridge_input_present();

// Replaces the file with the text in one step, so a reader never sees part of it.
bool replace_file(const std::string& file, const std::string& text);

}  // namespace sim_service
