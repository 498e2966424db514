#include "userapp/app_dir_swap.h"

#include "userapp/private_dir.h"

namespace fs = std::filesystem;

std::error_code replace_app_dir(const fs::path& staged_dir, const fs::path& installed_dir) {
    // The copy and the old app wait in a hidden folder beside the apps, under names no app can have, so
    // that no other app is touched on the way.
    auto swap = make_private_dir(installed_dir.parent_path(), ".swap.");
    if (!swap) return swap.error();
    const RemovedAtEnd swap_dir(*swap);
    const fs::path fresh = swap_dir.dir() / "new";
    const fs::path old = swap_dir.dir() / "old";
    std::error_code error;
    fs::copy(staged_dir, fresh, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) return error;
    const bool had_old = fs::exists(fs::symlink_status(installed_dir, error));
    if (had_old) {
        if (fs::rename(installed_dir, old, error); error) return error;
    }
    if (fs::rename(fresh, installed_dir, error); error) {
        std::error_code ignored;
        if (had_old) fs::rename(old, installed_dir, ignored);
        return error;
    }
    return {};
}
