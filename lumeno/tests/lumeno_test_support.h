#pragma once

#include <gtest/gtest.h>

#include <toml++/toml.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lumeno/lumeno_main.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"

// What one run of lumeno_main printed and answered.
struct LumenoRun {
    int result = 0;
    std::string out;
    std::string err;
};

// Runs lumeno_main in this process with a fresh store; "lumeno" comes first on the command line.
inline LumenoRun run_lumeno(std::vector<std::string> args, const StartupDeps& deps) {
    KVStore::instance().reset();
    args.insert(args.begin(), "lumeno");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LumenoRun run;
    run.result = lumeno_main(args, deps);
    std::fflush(stdout);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

inline std::filesystem::path config_path() {
    return test_support::in_root("/etc/kvm/lumeno.toml");
}

inline void write_config(std::string_view toml) {
    test_support::write_file(config_path(), toml);
}

inline toml::table read_config() {
    return toml::parse_file(config_path().string());
}

// No hardware edition and no UI application.
inline StartupDeps bare_deps() {
    return StartupDeps{HardwareInfo::from_line(""), {}, {}};
}
