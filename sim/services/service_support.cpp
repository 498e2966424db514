/*
 * Blocks stop signals so they stay pending until sigwait takes one, and reads or replaces small
 * files, with the bridge's state taken from first lines below VORMAND_ROOT.
 */
#include "service_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace sim_service {

sigset_t block_stop_signals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    return stops;
}

void wait_for_stop(const sigset_t& stops) {
    int signal = 0;
    sigwait(&stops, &signal);
}

std::string in_root(const std::string& path) {
    const char* root = std::getenv("VORMAND_ROOT");
    return std::string(root != nullptr ? root : "") + path;
}

namespace {

// A file that cannot be opened gives an empty line, so bridge_input_present() counts a missing
// driver file as input present.
std::string first_line(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

bool bridge_input_present() {
    const std::string bridge = in_root("/proc/lt6911_info/");
    return first_line(bridge + "hdmi_rx_status") != "EXTRACT" && first_line(bridge + "power") != "off" &&
           first_line(bridge + "hdmi_power") != "off";
}

bool replace_file(const std::string& file, const std::string& text) {
    const std::string partial = file + ".part";
    {
        // The inner scope closes the stream, so the text is written out before the rename.
        std::ofstream out(partial);
        if (!(out << text)) return false;
    }
    return std::rename(partial.c_str(), file.c_str()) == 0;
}

}  // namespace sim_service
