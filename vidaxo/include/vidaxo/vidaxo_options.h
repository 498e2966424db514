#pragma once

#include <expected>
#include <string>

namespace vidaxo {

// The command line: four flags.
struct VidaxoOptions {
    bool help = false;
    bool version = false;
    bool debug = false;
    bool dump_raw = false;
    // The option library's help text, filled when help was asked for.
    std::string help_text;
};

// The options, or the option library's message for a command line it does not accept.
std::expected<VidaxoOptions, std::string> parse_options(int argc, const char* const* argv);

// "<commit> - <tree mark> - <build date and time>".
std::string version_line();

}  // namespace vidaxo
