#include "http_api/local_http_server.h"

#include <chrono>

#include "http_api/api_routes.h"

namespace {
constexpr const char* host = "127.0.0.1";
}

LocalHttpServer::LocalHttpServer(const HttpHandlerRegistry& registry, std::shared_ptr<spdlog::logger> logger)
    : logger_(std::move(logger)) {
    // A reply goes out in more than one write; without this, loopback answers wait for a delayed ack.
    server_.set_tcp_nodelay(true);
    register_api_routes(server_, registry, logger_);
}

LocalHttpServer::~LocalHttpServer() {
    stop();
}

bool LocalHttpServer::start(int port) {
    logger_->debug("Starting HTTP server on {}:{}", host, port);
    int bound = -1;
    if (port == 0) {
        bound = server_.bind_to_any_port(host);
    } else if (port > 0 && port <= 65535 && server_.bind_to_port(host, port)) {
        bound = port;
    }
    if (bound <= 0) {
        logger_->debug("HTTP server stopped");
        return false;
    }
    port_ = bound;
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
    listener_.join();
}
