#pragma once

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace test_support {

// A log sink that keeps the texts of the lines, without time, name or level, for a test to look at
// while other threads still log.
class LogLines : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines that are exactly this text.
    long count(const std::string& text) {
        auto all = lines();
        return std::count(all.begin(), all.end(), text);
    }
    // The lines that hold this text.
    long count_containing(const std::string& text) {
        auto all = lines();
        return std::count_if(all.begin(), all.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines_.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}

  private:
    std::vector<std::string> lines_;
};

// A log sink that keeps the formatted lines (in the logger's pattern) as one text, for a test to read
// while other threads still log.
class LogText : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        text_.append(formatted.data(), formatted.size());
    }
    void flush_() override {}

  private:
    std::string text_;
};

}  // namespace test_support
