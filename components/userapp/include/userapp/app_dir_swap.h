#pragma once

#include <filesystem>
#include <system_error>

// Installs the app folder staged_dir as installed_dir: copies it into a hidden folder beside installed_dir
// (a name starting with "."), then swaps it in, and only then removes the old copy, so a failed update
// keeps the installed app and no other folder is touched. Symbolic links are copied as links, never
// followed.
std::error_code replace_app_dir(const std::filesystem::path& staged_dir,
                                const std::filesystem::path& installed_dir);
