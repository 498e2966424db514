/*
 * Sends a logger's lines into a string stream in memory, at every level from trace up.
 */
#pragma once

#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <memory>
#include <sstream>
#include <string>

// A logger whose lines ("[level] message") a test reads back.
class CapturedLog {
  public:
    CapturedLog() : logger_("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)) {
        logger_.set_pattern("[%l] %v");
        logger_.set_level(spdlog::level::trace);
    }

    spdlog::logger& logger() { return logger_; }
    std::string text() const { return out_.str(); }

  private:
    // Must stay declared before logger_: the logger's sink keeps a reference to this stream.
    std::ostringstream out_;
    spdlog::logger logger_;
};
