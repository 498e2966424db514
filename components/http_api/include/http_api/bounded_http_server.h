#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

// The HTTP library's server with bounds on what one client may send: a request's head may have at most
// `header_lines` header lines and `head_bytes` bytes in all (a longer one is answered 431
// {"error": "request header too large"}), and a request not read whole within the request time ends its
// connection. So a client that sends an endless head holds no more memory than the bound, and one that
// trickles holds its thread for no longer than the request time. A request whose head the library's parser
// refuses (answered 400, 414 or 416, with "Connection: close") ends its connection too, so that refused
// lines cannot hold a thread. A connection that the task queue turned away (GrowingThreadPool::turned_away)
// is closed unread.
class BoundedHttpServer : public httplib::Server {
  public:
    BoundedHttpServer(size_t header_lines, size_t head_bytes, std::chrono::milliseconds request_time);

    void set_request_time(std::chrono::milliseconds request_time) { request_time_ = request_time; }

  private:
    bool process_and_close_socket(int fd) override;
    bool serve(int fd);

    const size_t header_lines_;
    const size_t head_bytes_;
    std::atomic<std::chrono::milliseconds> request_time_;
};
