/*
 * Checks what each action needs before it touches the target folder, then leaves the exchange
 * itself to replace_app_dir; failures come back as error codes.
 */
#include "user_app_files.h"

#include "userapp/app_dir_swap.h"

namespace fs = std::filesystem;

std::error_code install_app_dir(const fs::path& staged, const fs::path& target) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link at target counts as taken too.
    if (fs::exists(fs::symlink_status(target, error))) return std::make_error_code(std::errc::file_exists);
    if (!fs::is_directory(staged, error)) return std::make_error_code(std::errc::no_such_file_or_directory);
    return replace_app_dir(staged, target);
}

std::error_code update_app_dir(const fs::path& staged, const fs::path& target) {
    std::error_code error;
    if (!fs::is_directory(staged, error)) return std::make_error_code(std::errc::no_such_file_or_directory);
    return replace_app_dir(staged, target);
}

std::error_code remove_app_dir(const fs::path& target) {
    std::error_code error;
    fs::remove_all(target, error);
    return error;
}
