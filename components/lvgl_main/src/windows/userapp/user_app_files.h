#pragma once

#include <filesystem>
#include <system_error>

// The file side of the App Hub's actions; all of them leave an installed app whole when they fail.

// Puts a staged app folder in place as target, which must not exist yet (file_exists otherwise).
std::error_code install_app_dir(const std::filesystem::path& staged, const std::filesystem::path& target);
// Replaces the installed folder target by the staged one; the old app goes only once the new one is there.
std::error_code update_app_dir(const std::filesystem::path& staged, const std::filesystem::path& target);
// Removes an installed app's folder with everything in it; a folder that is not there is removed already.
std::error_code remove_app_dir(const std::filesystem::path& target);
