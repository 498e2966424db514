#pragma once

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A log sink that keeps its lines ("[level] [function] message") for a test to read while other threads
// log.
class LineSink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    LineSink() { set_pattern("[%l] %v"); }

    // Replaces the logger's sinks by the sink and lets every level through.
    static void attach(const std::shared_ptr<LineSink>& sink, spdlog::logger& logger);

    // Whether a line at the level has a message that starts with text.
    bool has(const std::string& level, const std::string& text) const;
    // Waits up to the time-out for such a line.
    bool wait_for(const std::string& level, const std::string& text, std::chrono::milliseconds timeout) const;
    // The position of the first such line, or -1.
    int index_of(const std::string& level, const std::string& text) const;
    // When each such line was logged, in order, on the logging thread's own steady clock.
    std::vector<std::chrono::steady_clock::time_point> times_of(const std::string& level,
                                                                const std::string& text) const;
    std::string text() const;

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override {}

  private:
    mutable std::mutex lines_lock_;
    std::vector<std::string> lines_;
    std::vector<std::chrono::steady_clock::time_point> logged_at_;
};
