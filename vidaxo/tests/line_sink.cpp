/*
 * Collects formatted log lines in memory with the time of each, and searches them by level and
 * start of message. Logging threads add lines through sink_it_() while tests read, so both sides
 * take lines_lock_. has() and wait_for() both rest on index_of().
 */
#include "line_sink.h"

#include <spdlog/logger.h>


#include "test_support/eventually.h"

void LineSink::attach(const std::shared_ptr<LineSink>& sink, spdlog::logger& logger) {
    logger.sinks().assign({sink});
    logger.set_level(spdlog::level::trace);
}

void LineSink::sink_it_(const spdlog::details::log_msg& message) {
    // Taken before formatting and before the lock, so waiting for a reader does not shift the
    // time.
    const auto now = std::chrono::steady_clock::now();
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::string line(formatted.data(), formatted.size());
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::lock_guard guard(lines_lock_);
    // Both vectors grow under one lock, so an index in one fits the other, as times_of() needs.
    lines_.push_back(std::move(line));
    logged_at_.push_back(now);
}

namespace {

bool matches(const std::string& line, const std::string& level, const std::string& text) {
    // For level "error" and text "Epoll", the line "[error] [run] Epoll wait error" starts with
    // "[error] [" and holds "] Epoll" after it, so it matches. Searching from the end of the head
    // keeps the level's own bracket out.
    const std::string head = "[" + level + "] [";
    return line.starts_with(head) && line.find("] " + text, head.size()) != std::string::npos;
}

}  // namespace

int LineSink::index_of(const std::string& level, const std::string& text) const {
    std::lock_guard guard(lines_lock_);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (matches(lines_[i], level, text)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::chrono::steady_clock::time_point> LineSink::times_of(const std::string& level,
                                                                      const std::string& text) const {
    std::lock_guard guard(lines_lock_);
    std::vector<std::chrono::steady_clock::time_point> times;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (matches(lines_[i], level, text)) times.push_back(logged_at_[i]);
    }
    return times;
}

bool LineSink::has(const std::string& level, const std::string& text) const {
    return index_of(level, text) >= 0;
}

bool LineSink::wait_for(const std::string& level, const std::string& text,
                        std::chrono::milliseconds timeout) const {
    // The lock is taken anew for each look and not held between them, so other threads can go on
    // logging.
    return test_support::eventually([&] { return has(level, text); }, timeout);
}

std::string LineSink::text() const {
    std::lock_guard guard(lines_lock_);
    std::string all;
    for (const auto& line : lines_) all += line + "\n";
    return all;
}
