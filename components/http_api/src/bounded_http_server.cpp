#include "http_api/bounded_http_server.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "connection_stream.h"
#include "growing_thread_pool.h"

namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

// The connection whose request this thread is answering, for the error handler, and the status of the
// head that the library refused on it.
thread_local ConnectionStream* answering = nullptr;
thread_local int refused_status = 0;

std::string head_too_large_reply() {
    constexpr std::string_view body = R"({"error": "request header too large"})";
    return fmt::format(
        "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n"
        "Content-Type: application/json\r\nContent-Length: {}\r\n\r\n{}",
        body.size(), body);
}

// The statuses that the library gives a head it refuses, before any handler sees the request.
std::optional<std::string_view> refusal_reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 414:
            return "URI Too Long";
        case 416:
            return "Range Not Satisfiable";
        default:
            return std::nullopt;
    }
}

std::string head_refused_reply(int status) {
    return fmt::format("HTTP/1.1 {} {}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", status,
                       refusal_reason(status).value_or(""));
}

}  // namespace

BoundedHttpServer::BoundedHttpServer(size_t header_lines, size_t head_bytes,
                                     std::chrono::milliseconds request_time)
    : header_lines_(header_lines), head_bytes_(head_bytes), request_time_(request_time) {
    // The connection ends with the answer to a head the library refused, which the library would send with
    // Keep-Alive (it adds that after every handler): the server sends its own answer instead.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (answering != nullptr && answering->in_head() && refusal_reason(response.status)) {
            refused_status = response.status;
            answering->refuse_head();
        }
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
    answering = &stream;
    bool served = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!stream.wait_for_request(seconds(keep_alive_timeout_sec_))) break;
        stream.begin_request(ConnectionStream::Clock::now() + request_time_.load());
        bool closed = false;
        served =
            process_request(stream, left == 1, closed, [&stream](httplib::Request&) { stream.end_head(); });
        if (stream.ending() == ConnectionStream::Ending::head_too_large)
            stream.write_all(head_too_large_reply());
        if (stream.ending() == ConnectionStream::Ending::head_refused)
            stream.write_all(head_refused_reply(refused_status));
        // A head the parser refused was answered without being read whole, and each new request would
        // bring a new request time: a client sending refused lines would hold its thread for ever.
        if (!served || closed || stream.in_head() || stream.ending() != ConnectionStream::Ending::none) break;
    }
    answering = nullptr;
    return served;
}
