#include "line_sink.h"

#include <spdlog/logger.h>

#include <thread>

void LineSink::attach(const std::shared_ptr<LineSink>& sink, spdlog::logger& logger) {
    logger.sinks().assign({sink});
    logger.set_level(spdlog::level::trace);
}

void LineSink::sink_it_(const spdlog::details::log_msg& message) {
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::string line(formatted.data(), formatted.size());
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::lock_guard guard(lines_lock_);
    lines_.push_back(std::move(line));
}

int LineSink::index_of(const std::string& level, const std::string& text) const {
    std::lock_guard guard(lines_lock_);
    const std::string head = "[" + level + "] [";
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (line.starts_with(head) && line.find("] " + text, head.size()) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool LineSink::has(const std::string& level, const std::string& text) const {
    return index_of(level, text) >= 0;
}

bool LineSink::wait_for(const std::string& level, const std::string& text,
                        std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!has(level, text)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string LineSink::text() const {
    std::lock_guard guard(lines_lock_);
    std::string all;
    for (const auto& line : lines_) all += line + "\n";
    return all;
}
