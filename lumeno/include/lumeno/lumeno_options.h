#pragma once

#include <string>
#include <vector>

#include "tools/result.h"

struct LumenoOptions {
    bool debug = false;
    bool ghchk = false;
    bool help = false;
    bool version = false;
    std::string help_text;
};

// Parses lumeno's command line (the first word is the program name); the error is the parser's message.
Result<LumenoOptions, std::string> parse_lumeno_options(const std::vector<std::string>& args);

// "<commit> - <tree mark> - <build hour> - <flavour>".
std::string version_line();
