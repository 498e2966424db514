#include "http_api/bounded_http_server.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "connection_stream.h"
#include "growing_thread_pool.h"

namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

// Whether the library parsed the head of the request that this thread is answering.
thread_local bool head_parsed = false;

std::string head_too_large_reply() {
    constexpr std::string_view body = R"({"error": "request header too large"})";
    return fmt::format(
        "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n"
        "Content-Type: application/json\r\nContent-Length: {}\r\n\r\n{}",
        body.size(), body);
}

}  // namespace

BoundedHttpServer::BoundedHttpServer(size_t header_lines, size_t head_bytes,
                                     std::chrono::milliseconds request_time)
    : header_lines_(header_lines), head_bytes_(head_bytes), request_time_(request_time) {
    // The answer to a head that the parser refused tells the client that the connection ends with it.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!head_parsed) response.set_header("Connection", "close");
        return HandlerResponse::Unhandled;
    }));
}

bool BoundedHttpServer::process_and_close_socket(int fd) {
    bool served = !GrowingThreadPool::turned_away() && serve(fd);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    return served;
}

// The library's own keep-alive loop, over a stream that keeps the bounds.
bool BoundedHttpServer::serve(int fd) {
    // The head's lines are its header lines, the request line and the blank line.
    ConnectionStream stream(fd, header_lines_ + 2, head_bytes_,
                            seconds(read_timeout_sec_) + microseconds(read_timeout_usec_),
                            seconds(write_timeout_sec_) + microseconds(write_timeout_usec_));
    bool served = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!stream.wait_for_request(seconds(keep_alive_timeout_sec_))) break;
        stream.begin_request(ConnectionStream::Clock::now() + request_time_.load());
        bool closed = false;
        head_parsed = false;
        served = process_request(stream, left == 1, closed, [&stream](httplib::Request&) {
            head_parsed = true;
            stream.end_head();
        });
        if (stream.ending() == ConnectionStream::Ending::head_too_large)
            stream.write_all(head_too_large_reply());
        // A head the parser refused was answered without being read whole, and each new request would
        // bring a new request time: a client sending refused lines would hold its thread for ever.
        if (!served || closed || !head_parsed || stream.ending() != ConnectionStream::Ending::none) break;
    }
    return served;
}
