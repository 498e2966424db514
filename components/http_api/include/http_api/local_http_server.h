#pragma once

#include <httplib.h>
#include <spdlog/logger.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "http_api/bounded_http_server.h"
#include "http_api/http_handler_registry.h"

// The local HTTP API on 127.0.0.1: "/api/.*" answered by answer_api_request, a listener thread that accepts
// connections and a pool of max(8, cores - 1) threads on which every handler runs. A connection holds
// a thread while it is open, so the pool grows for clients that trickle or idle, up to kThreadLimit
// threads, and no client holds a thread for long: a read or write waits at most a second, an idle
// connection is closed after a second, and one whose request has not arrived whole within the request
// time is closed. A request's head is at most kMaxHeaderLines header lines and kMaxHeadBytes bytes
// (a longer one is answered 431 {"error": "request header too large"}), its body at most kMaxBodyBytes
// (a longer one is answered 413 {"error": "request too large"}, one of unstated length 411
// {"error": "length required"}). While every thread is taken, at most the waiting limit of accepted
// connections wait for one and a newer one is closed at once, so that the API holds no more than
// kThreadLimit and that many descriptors, and the rest of the program keeps its own.
class LocalHttpServer {
  public:
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    static constexpr size_t kMaxHeaderLines = 100;
    // The request line, the header lines and the blank line.
    static constexpr size_t kMaxHeadBytes = 64 * 1024;
    // Each connection holds a thread while it is open, so there are threads for far more clients than the
    // appliance runs; one that trickles or idles costs the others nothing.
    static constexpr size_t kThreadLimit = 128;
    // The defaults of the request time and the waiting limit.
    static constexpr std::chrono::seconds kRequestTime{1};
    static constexpr size_t kWaitingConnections = 32;
    static constexpr std::chrono::seconds kReplyGrace{2};

    LocalHttpServer(const HttpHandlerRegistry& registry, std::shared_ptr<spdlog::logger> logger);
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer();

    // Binds 127.0.0.1:port and starts the listener thread. False when the port is out of range (1 to
    // 65535) or cannot be bound: the program then goes on without the local API.
    bool start(int port);
    // The request time (kRequestTime unless set) and the waiting limit (kWaitingConnections unless set);
    // set before start.
    void set_request_time(std::chrono::milliseconds time) { server_.set_request_time(time); }
    void set_waiting_connections(size_t count) { waiting_connections_ = count; }
    // The bound port, 0 before a successful start.
    int port() const { return port_; }
    // Stops serving, ends the open connections and joins the listener, whatever the clients do. An API
    // reply being made is first written whole (waiting at most kReplyGrace), so a request that makes the
    // program stop gets its answer. Safe at any time after start, also at once: it first waits until the
    // listener really listens (or has given up), as a stop before that would be lost.
    void stop();

  private:
    std::shared_ptr<spdlog::logger> logger_;
    using Clock = std::chrono::steady_clock;
    // The API requests from their route to their reply's last byte, with the time their handler returned
    // once it did. A reply whose write failed is never logged by the library: its entry counts as done
    // kReplyGrace after its handler returned (a write gives up after a second) and is then dropped.
    std::mutex replying_lock_;
    std::condition_variable replied_;
    std::map<const httplib::Request*, std::optional<Clock::time_point>> replying_;
    // Under replying_lock_.
    bool reply_in_flight(Clock::time_point now) const;
    void forget_failed_replies(Clock::time_point now);
    BoundedHttpServer server_{kMaxHeaderLines, kMaxHeadBytes, kRequestTime};
    size_t waiting_connections_ = kWaitingConnections;
    std::thread listener_;
    std::atomic<bool> listener_done_{false};
    int listening_fd_ = -1;
    int port_ = 0;
};
