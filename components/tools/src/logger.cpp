/*
 * Builds spdlog loggers that write to a coloured console or to one rotating file shared by all
 * "file" loggers. LogSinkSettings holds that file's name and limits, which are read when the
 * shared sink is made, so set has to come before the first "file" logger is initialised.
 * get_logger hands out what init has built.
 */
#include "tools/logger.h"

#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

namespace {

constexpr const char* pattern = "[%Y-%m-%d %H:%M:%S.%e] [%n] [%^%l%$] %v";

struct SinkSettingsStore {
    std::shared_mutex lock;
    LogSinkSettings::Values values;
};

SinkSettingsStore& sink_settings() {
    static SinkSettingsStore store;
    return store;
}

spdlog::sink_ptr console_sink() {
    auto sink = std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>(spdlog::color_mode::automatic);
    sink->set_color(spdlog::level::trace, sink->cyan);
    sink->set_color(spdlog::level::debug, sink->blue);
    sink->set_color(spdlog::level::info, sink->green);
    sink->set_color(spdlog::level::warn, sink->yellow);
    sink->set_color(spdlog::level::err, sink->red);
    sink->set_color(spdlog::level::critical, sink->red);
    return sink;
}

// Made once, on first use; a failed creation is tried again by the next "file" logger.
spdlog::sink_ptr shared_file_sink() {
    static const spdlog::sink_ptr sink = [] {
        auto settings = LogSinkSettings::get();
        // The last argument keeps the sink from rotating on opening, so logging goes on in the
        // file found there.
        return std::make_shared<spdlog::sinks::rotating_file_sink_mt>(settings.file, settings.max_size,
                                                                      settings.max_files, false);
    }();
    return sink;
}

}  // namespace

DefaultLogger2::DefaultLogger2(std::string name) : name_(std::move(name)) {}

void DefaultLogger2::init(const std::string& level, const std::string& type, const std::string&) {
    spdlog::sink_ptr sink;
    if (type == "console") {
        sink = console_sink();
    } else if (type == "file") {
        sink = shared_file_sink();
    } else {
        // Thrown before logger_ is touched, so a logger from an earlier init stays in use.
        throw std::runtime_error("Unsupported sink type or missing file path: " + type);
    }
    auto logger = std::make_shared<spdlog::logger>(name_, std::move(sink));
    // The stricter of the two levels wins: "debug" under a global level of info gives info. A name
    // spdlog does not know counts as off and silences the logger.
    logger->set_level(std::max(spdlog::level::from_str(level), spdlog::get_level()));
    // The pattern is set on the sink itself, so each "file" logger sets the same one on the shared
    // sink again.
    logger->set_pattern(pattern, spdlog::pattern_time_type::local);
    logger_ = std::move(logger);
}

std::shared_ptr<spdlog::logger> DefaultLogger2::get_logger() {
    return logger_;
}

void LogSinkSettings::set(std::string_view file, unsigned long max_size, unsigned long max_files) {
    auto& store = sink_settings();
    std::unique_lock guard(store.lock);
    store.values = {std::string(file), max_size, max_files};
}

LogSinkSettings::Values LogSinkSettings::get() {
    auto& store = sink_settings();
    std::shared_lock guard(store.lock);
    return store.values;
}
