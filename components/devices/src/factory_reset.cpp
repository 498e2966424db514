#include "devices/factory_reset.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "devices/devices_logger.h"
#include "devices/scope_runner.h"
#include "tools/fixed_path.h"
#include "tools/location_prefix.h"

namespace {

constexpr const char* reset_script = "/dev/shm/corvane/scripts/reset_to_default.sh";

// Root's own and unchangeable by anyone else: a regular file or a real directory, no symbolic link.
std::expected<void, std::string> owned_by_root(const std::string& path, bool directory) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return std::unexpected(fmt::format("{} missing: {}", path, std::strerror(errno)));
    if (directory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
        return std::unexpected(fmt::format("{} not a {}", path, directory ? "directory" : "regular file"));
    }
    if (info.st_uid != 0) return std::unexpected(fmt::format("{} owned by uid {}", path, info.st_uid));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return std::unexpected(fmt::format("{} writable by group or others", path));
    }
    return {};
}

// The script is run by its path after the check, so the folders below /dev/shm that hold it must be
// root's too: else their owner could put another file in its place between the check and the run.
std::expected<void, std::string> trusted_script() {
    for (const char* folder : {"/dev/shm/corvane", "/dev/shm/corvane/scripts"}) {
        auto trusted = owned_by_root(tools::fixed_path(folder), true);
        if (!trusted) return trusted;
    }
    return owned_by_root(tools::fixed_path(reset_script), false);
}

}  // namespace

std::expected<void, std::string> reset_to_default() {
    const std::string script = tools::fixed_path(reset_script);
    auto trusted = trusted_script();
    if (!trusted) {
        devices_log()->warn("{} refusing to run the reset script: {}", function_prefix(), trusted.error());
        return std::unexpected(trusted.error());
    }
    make_executable(script);
    run_in_scope(script);
    return {};
}
