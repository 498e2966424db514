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

std::expected<void, std::string> trusted_script(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return std::unexpected(fmt::format("missing: {}", std::strerror(errno)));
    if (!S_ISREG(info.st_mode)) return std::unexpected(std::string("not a regular file"));
    if (info.st_uid != 0) return std::unexpected(fmt::format("owned by uid {}", info.st_uid));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return std::unexpected(std::string("writable by group or others"));
    }
    return {};
}

}  // namespace

std::expected<void, std::string> reset_to_default() {
    const std::string script = tools::fixed_path("/dev/shm/corvane/scripts/reset_to_default.sh");
    auto trusted = trusted_script(script);
    if (!trusted) {
        devices_log()->warn("{} refusing to run {}: {}", function_prefix(), script, trusted.error());
        return std::unexpected(trusted.error());
    }
    make_executable(script);
    run_in_scope(script);
    return {};
}
