/*
 * Picks the log settings from debug mode or the configuration file, applies them to the shared
 * sink and spdlog, and returns them for the other loggers. The configuration file must be open
 * before this runs.
 */
#include "lumeno/logging_setup.h"

#include <spdlog/spdlog.h>

#include "tools/fixed_path.h"
#include "tools/toml_file_parser.h"

namespace {

constexpr unsigned long log_max_size = 2UL * 1024 * 1024;
constexpr unsigned long log_max_files = 3;

std::string text_setting(const char* key, const char* fallback) {
    return tools::TomlFileParser::get<std::string>(key).value_or(fallback);
}

}  // namespace

Result<LogSettings, std::string> set_up_logging(const LumenoOptions& options, DefaultLogger2& main_logger) {
    LogSettings settings;
    if (options.debug) {
        settings = {"debug", "console", "/dev/null"};
        LogSinkSettings::set(settings.file, log_max_size, log_max_files);
    } else {
        settings = {text_setting("log.level", "error"), text_setting("log.type", "file"),
                    text_setting("log.file", "/var/log/corvane/lumeno.log")};
        // The sink gets the path after fixed_path, while the settings handed back keep it as
        // configured.
        LogSinkSettings::set(tools::fixed_path(settings.file), log_max_size, log_max_files);
    }
    spdlog::set_level(spdlog::level::from_str(settings.level));
    // An exception from the logger becomes the error value, so the caller can print it without a
    // working log.
    try {
        main_logger.init(settings.level, settings.type, settings.file);
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    return settings;
}
