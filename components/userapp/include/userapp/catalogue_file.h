#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <spdlog/logger.h>

#include "userapp/user_app_manager.h"

// Parses a catalogue file ("apps" array of tables). Tables without a folder, with a folder that is no app
// name or a file name that would leave its directory, with more than UserAppManager::max_app_files
// files, or repeating a folder are skipped, and apps past UserAppManager::max_offered_apps are left
// out; a file that cannot be parsed gives none.
std::unordered_map<std::string, CatalogueEntry> parse_catalogue_file(
    const std::string& path, const std::shared_ptr<spdlog::logger>& log);
