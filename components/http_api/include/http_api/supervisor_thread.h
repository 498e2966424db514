#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http_api/http_handler_registry.h"
#include "monitor/imonitor.h"

// Another periodic job of the supervisor, run on its thread. What the function holds is released there,
// after the HTTP server has stopped.
struct SupervisorTask {
    std::string name;
    long period_ms = 0;
    std::function<void()> fn;
};

// The one background thread that start-up runs beside the UI: it serves the local HTTP API and runs the
// periodic task queue, first the monitors every 100 ms, then the further tasks in their order. It turns
// a stop signal into "need_exit" and ends, after stopping the HTTP server, once "need_exit" reads "true".
class SupervisorThread {
  public:
    struct InitReso {
        std::vector<std::shared_ptr<IMonitor>> monitors;  // polled in this order
        const HttpHandlerRegistry* registry = nullptr;    // must outlive the thread
        std::string log_level;
        std::string log_type;
        std::string log_file;
        int port = 65501;
        std::vector<SupervisorTask> tasks;  // behind the monitors task
    };

    SupervisorThread() = default;
    SupervisorThread(const SupervisorThread&) = delete;
    SupervisorThread& operator=(const SupervisorThread&) = delete;
    ~SupervisorThread();

    void start(InitReso reso);
    // Waits for the thread to end (it ends once "need_exit" reads "true").
    void join();

  private:
    std::thread thread_;
};
