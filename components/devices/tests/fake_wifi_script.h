#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/sandbox.h"

// A stand-in for the appliance's Wi-Fi script under the test's root. It records every call, one line of
// arguments each ended by \037, and prints wifi.out.<subcommand>.<n> for the subcommand's n-th call (from
// 1), else wifi.out.<subcommand>, from the root; the body given runs after that.
inline void install_wifi_script(std::string_view body = "") {
    auto script = test_support::in_root("/corvane/scripts/wifi.sh");
    test_support::write_file(script,
                             std::string("#!/bin/sh\n"
                                         "cd \"$VORMAND_ROOT\"\n"
                                         "{ for a in \"$@\"; do printf '%s\\037' \"$a\"; done; echo; } "
                                         ">>wifi.calls\n"
                                         "n=$(grep -c \"^$1$(printf '\\037')\" wifi.calls)\n"
                                         "if [ -f \"wifi.out.$1.$n\" ]; then cat \"wifi.out.$1.$n\"\n"
                                         "elif [ -f \"wifi.out.$1\" ]; then cat \"wifi.out.$1\"; fi\n") +
                                 std::string(body));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

inline void set_wifi_output(std::string_view subcommand, std::string_view text, int call = 0) {
    std::string name = "wifi.out." + std::string(subcommand);
    if (call > 0) name.append(".").append(std::to_string(call));
    test_support::write_file(test_support::root() / name, text);
}

// The script, its calls and its outputs gone.
inline void remove_wifi_script() {
    std::filesystem::remove(test_support::in_root("/corvane/scripts/wifi.sh"));
    for (const auto& entry : std::filesystem::directory_iterator(test_support::root())) {
        if (entry.path().filename().string().starts_with("wifi.")) std::filesystem::remove(entry.path());
    }
}

// The script's calls, each as its list of arguments.
inline std::vector<std::vector<std::string>> wifi_calls() {
    std::istringstream lines(test_support::read_file(test_support::root() / "wifi.calls"));
    std::vector<std::vector<std::string>> calls;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> arguments;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\037');) arguments.push_back(field);
        calls.push_back(arguments);
    }
    return calls;
}
