#include "userapp/app_dir_swap.h"

namespace fs = std::filesystem;

std::error_code replace_app_dir(const fs::path& staged_dir, const fs::path& installed_dir) {
    std::error_code error;
    fs::path fresh = installed_dir;
    fresh += ".new";
    fs::path old = installed_dir;
    old += ".old";
    fs::remove_all(fresh, error);
    fs::remove_all(old, error);
    error.clear();
    if (fs::create_directories(installed_dir.parent_path(), error); error) return error;
    fs::copy(staged_dir, fresh, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        std::error_code ignored;
        fs::remove_all(fresh, ignored);
        return error;
    }
    bool had_old = fs::exists(fs::symlink_status(installed_dir, error));
    if (had_old) {
        if (fs::rename(installed_dir, old, error); error) {
            std::error_code ignored;
            fs::remove_all(fresh, ignored);
            return error;
        }
    }
    if (fs::rename(fresh, installed_dir, error); error) {
        std::error_code ignored;
        if (had_old) fs::rename(old, installed_dir, ignored);
        fs::remove_all(fresh, ignored);
        return error;
    }
    if (had_old) fs::remove_all(old, error);
    return {};
}
