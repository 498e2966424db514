#include "http_api/local_http_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "connection_shutdown.h"
#include "growing_thread_pool.h"
#include "http_api/api_routes.h"

namespace {

constexpr const char* host = "127.0.0.1";
constexpr const char* json_type = "application/json";

constexpr auto kLinger = std::chrono::seconds(10);
// Clients that keep their connection are not made to reconnect every few requests.
constexpr size_t kKeepAliveRequests = 1000;
constexpr int kListenBacklog = 128;

size_t resident_threads() {
    return std::max(8u,
                    std::thread::hardware_concurrency() > 0 ? std::thread::hardware_concurrency() - 1 : 0);
}

// Refuses a body that could not be held in memory before a byte of it is read.
httplib::Server::HandlerResponse refuse_large_body(const httplib::Request& request,
                                                   httplib::Response& response) {
    const char* refusal = nullptr;
    if (request.has_header("Transfer-Encoding")) {
        response.status = 411;
        refusal = R"({"error": "length required"})";
    } else if (request.get_header_value<uint64_t>("Content-Length") > LocalHttpServer::kMaxBodyBytes) {
        response.status = 413;
        refusal = R"({"error": "request too large"})";
    } else {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    // The body is never read: the connection cannot carry another request.
    response.set_header("Connection", "close");
    response.set_content(refusal, json_type);
    return httplib::Server::HandlerResponse::Handled;
}

}  // namespace

LocalHttpServer::LocalHttpServer(const HttpHandlerRegistry& registry, std::shared_ptr<spdlog::logger> logger)
    : logger_(std::move(logger)) {
    // A reply goes out in more than one write; without this, loopback answers wait for a delayed ack.
    server_.set_tcp_nodelay(true);
    server_.set_read_timeout(1);
    server_.set_write_timeout(1);
    server_.set_keep_alive_timeout(1);
    server_.set_keep_alive_max_count(kKeepAliveRequests);
    server_.new_task_queue = [this] {
        return new GrowingThreadPool(resident_threads(), kThreadLimit, kLinger, waiting_connections_);
    };
    // Address reuse, so that the connections a stop closed do not keep the port from the next listener;
    // not the library's port sharing, with which a second listener would take the port too and be handed
    // some of its connections. The socket is noted to lengthen its backlog once it listens.
    server_.set_socket_options([this](int fd) {
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening_fd_ = fd;
    });
    server_.set_pre_routing_handler(refuse_large_body);
    auto answer = [this, &registry](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(replying_lock_);
            forget_failed_replies(Clock::now());
            replying_[&request] = std::nullopt;
        }
        answer_api_request(request, response, registry, *logger_);
        std::lock_guard lock(replying_lock_);
        replying_[&request] = Clock::now();
    };
    // POST first; the other methods only to be refused by name.
    server_.Post("/api/.*", answer);
    server_.Get("/api/.*", answer);
    server_.Put("/api/.*", answer);
    server_.Patch("/api/.*", answer);
    server_.Delete("/api/.*", answer);
    server_.Options("/api/.*", answer);
    // The library logs a request once its reply is written (or the write failed).
    server_.set_logger([this](const httplib::Request& request, const httplib::Response&) {
        std::lock_guard lock(replying_lock_);
        if (replying_.erase(&request) > 0) replied_.notify_all();
    });
}

bool LocalHttpServer::reply_in_flight(Clock::time_point now) const {
    return std::any_of(replying_.begin(), replying_.end(), [now](const auto& entry) {
        return !entry.second || now - *entry.second < kReplyGrace;
    });
}

void LocalHttpServer::forget_failed_replies(Clock::time_point now) {
    std::erase_if(replying_,
                  [now](const auto& entry) { return entry.second && now - *entry.second >= kReplyGrace; });
}

LocalHttpServer::~LocalHttpServer() {
    stop();
}

bool LocalHttpServer::start(int port) {
    logger_->debug("Starting HTTP server on {}:{}", host, port);
    std::string failure;
    if (port <= 0 || port > 65535) {
        failure = "port out of range";
    } else if (errno = 0; !server_.bind_to_port(host, port)) {
        failure = errno != 0 ? std::error_code(errno, std::system_category()).message() : "bind failed";
    }
    if (!failure.empty()) {
        // The line that every listener ends with, and then why this one ended at once.
        logger_->error("HTTP server stopped");
        logger_->error("cannot listen on {}:{}: {}", host, port, failure);
        return false;
    }
    port_ = port;
    // Listening again only sets the backlog; the library's own is a handful of connections.
    ::listen(listening_fd_, kListenBacklog);
    listener_ = std::thread([this] {
        server_.listen_after_bind();
        listener_done_ = true;
        logger_->debug("HTTP server stopped");
    });
    return true;
}

void LocalHttpServer::stop() {
    if (!listener_.joinable()) return;
    while (!server_.is_running() && !listener_done_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
    {
        std::unique_lock lock(replying_lock_);
        const auto deadline = Clock::now() + kReplyGrace;
        // Looked at again now and then: an entry whose write failed ends without a notice.
        while (reply_in_flight(Clock::now()) && Clock::now() < deadline)
            replied_.wait_for(lock, std::chrono::milliseconds(10));
    }
    // The listener waits for every connection's thread; a client that trickles its request or keeps an
    // idle connection must not hold the stop.
    shut_down_accepted_connections(inet_addr(host), port_);
    listener_.join();
}
