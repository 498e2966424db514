/*
 * Sends an spdlog logger's output into a string stream in memory, for tests that search it.
 */
#pragma once

#include <spdlog/sinks/ostream_sink.h>

#include <memory>
#include <sstream>
#include <string>

#include "tools/logger.h"

// A component logger whose lines a test reads back.
class CapturingLogger : public ILogger {
  public:
    CapturingLogger()
        : logger_(std::make_shared<spdlog::logger>("test",
                                                   std::make_shared<spdlog::sinks::ostream_sink_mt>(out_))) {
        // Lines start with their level, as in "[error] text", so a test can check the level too.
        logger_->set_pattern("[%l] %v");
        logger_->set_level(spdlog::level::trace);
    }

    void init(const std::string&, const std::string&, const std::string&) override {}
    std::shared_ptr<spdlog::logger> get_logger() override { return logger_; }
    std::string text() const { return out_.str(); }

  private:
    // The sink refers to this stream, so it is declared before logger_, and nothing may log
    // through that logger once this object is gone.
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> logger_;
};
