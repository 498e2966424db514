/*
 * Chooses the logging level, type and file, then brings up main_logger with them. The choice reads
 * the configuration, so the configuration file must be loaded first. Debug mode fixes the level
 * and type but still takes the file from the configuration.
 */
#include "vidaxo/log_settings.h"

#include <spdlog/spdlog.h>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "vidaxo/config_file.h"
#include "vidaxo/process_objects.h"

namespace vidaxo {
namespace {

constexpr unsigned long log_file_size = 2 * 1024 * 1024;
constexpr unsigned long log_file_count = 3;

// Goes through spdlog's enum to get its own spelling: "warn" becomes "warning", and text spdlog
// does not know becomes "off".
std::string level_name(const std::string& text) {
    auto name = spdlog::level::to_string_view(spdlog::level::from_str(text));
    return std::string(name.data(), name.size());
}

}  // namespace

LogSettings choose_log_settings(bool debug) {
    LogSettings settings;
    if (debug) {
        settings.level = "debug";
        settings.type = "console";
    } else {
        settings.level = level_name(config_text("log.level"));
        settings.type = config_text("log.type");
    }
    settings.file = tools::fixed_path(config_text("log.file"));
    return settings;
}

std::expected<void, std::string> setup_logging(const LogSettings& settings) {
    LogSinkSettings::set(settings.file, log_file_size, log_file_count);
    spdlog::set_level(spdlog::level::from_str(settings.level));
    main_logger = std::make_unique<DefaultLogger2>("main");
    try {
        main_logger->init(settings.level, settings.type, "");
    } catch (const std::exception& e) {
        // The exception becomes an error value; main_logger already holds the object by then.
        return std::unexpected(std::string(e.what()));
    }
    main_logger->get_logger()->debug("{} main function start", function_prefix());
    return {};
}

}  // namespace vidaxo
