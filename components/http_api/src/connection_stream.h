#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

// One accepted connection as the HTTP library reads and writes it, with the bounds the library lacks on
// what a client sends. A request's head (its request line, header lines and the blank line) may have at
// most `head_lines` lines and `head_bytes` bytes, and the whole request must arrive before the deadline
// its begin_request gave. A request past a bound ends the connection: from then on the library's reads
// and writes fail at once. Each read still waits at most `read_timeout`, each write `write_timeout`.
class ConnectionStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Ending { none, head_too_large, head_refused, too_slow };

    ConnectionStream(int fd, size_t head_lines, size_t head_bytes, std::chrono::microseconds read_timeout,
                     std::chrono::microseconds write_timeout);

    // Waits up to `idle` for the first byte of the next request; false when none came.
    bool wait_for_request(std::chrono::microseconds idle);
    // The next request begins: its head is counted from here, and no read of it waits past `deadline`.
    void begin_request(Clock::time_point deadline);
    // The library has read the whole head; what it reads next is the body.
    void end_head();
    // Whether the library is still reading the head of the current request.
    bool in_head() const { return in_head_; }
    // The library refused the head: the connection ends with the server's own answer, so the library's
    // reads and writes fail from here. A connection that a bound ended already keeps that ending.
    void refuse_head();
    // Which bound, if any, ended the connection.
    Ending ending() const { return ending_; }
    // Writes the text whole for the server's own answer, also once the connection has ended.
    bool write_all(std::string_view text);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return fd_; }

  private:
    // Waits for the descriptor to be ready for `events`, at most `timeout` and never past the deadline.
    bool wait_for(short events, std::chrono::microseconds timeout) const;
    // How many of the next `count` buffered bytes the head may still take.
    size_t head_room(size_t count);

    const int fd_;
    const size_t head_lines_;
    const size_t head_bytes_;
    const std::chrono::microseconds read_timeout_;
    const std::chrono::microseconds write_timeout_;
    std::array<char, 4096> buffer_{};
    size_t begin_ = 0;
    size_t end_ = 0;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool in_head_ = false;
    size_t lines_ = 0;
    size_t bytes_ = 0;
    bool line_started_ = false;
    Ending ending_ = Ending::none;
};
