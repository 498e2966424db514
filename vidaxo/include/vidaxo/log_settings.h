#pragma once

#include <expected>
#include <string>

namespace vidaxo {

// The logging values of main's logger, kept for the component loggers.
struct LogSettings {
    std::string level;
    std::string type;
    std::string file;
};

// The values from the configuration: level (normalised to a level name; an unknown text is "off"),
// sink type and file (an appliance path). Debug mode logs at "debug" to the console, to the same file
// setting.
LogSettings choose_log_settings(bool debug);

// Sets up the shared file sink (2 MiB x 3 files), the global level and main_logger, and logs
// "main function start". Answers the reason when the settings cannot be used (an unknown sink type, a
// log file that cannot be opened).
std::expected<void, std::string> setup_logging(const LogSettings& settings);

}  // namespace vidaxo
