/*
 * Runs the HTTP server and the periodic work from one supervisor thread. The server starts first,
 * then the queue holds the thread until an exit is requested, and only then is the server stopped.
 * SupervisorThread starts that thread and waits for it, but does not itself ask it to end.
 */
#include "http_api/supervisor_thread.h"

#include <csignal>

#include "http_api/local_http_server.h"
#include "http_api/periodic_task_queue.h"
#include "tools/logger.h"

namespace {

constexpr long monitors_period_ms = 100;

void supervise(SupervisorThread::InitReso reso) {
    DefaultLogger2 monitor_log("monitor_thread");
    monitor_log.init(reso.log_level, reso.log_type, reso.log_file);
    DefaultLogger2 http_log("http_server_thread");
    http_log.init(reso.log_level, reso.log_type, reso.log_file);
    auto monitor_logger = monitor_log.get_logger();
    auto http_logger = http_log.get_logger();

    LocalHttpServer server(*reso.registry, http_logger);
    // Without this, a write to a connection the client has closed could end the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    server.start(reso.port);

    {
        PeriodicTaskQueue queue(monitor_logger);
        queue.add(
            [monitors = std::move(reso.monitors), monitor_logger] {
                for (const auto& monitor : monitors) {
                    // Caught per monitor, so that one failure does not cost the remaining monitors
                    // their update in this round.
                    try {
                        if (auto error = monitor->update()) monitor_logger->error("{}", error.message());
                    } catch (const std::exception& error) {
                        monitor_logger->error("monitor update failed: {}", error.what());
                    }
                }
            },
            monitors_period_ms, "monitors");
        for (auto& task : reso.tasks) queue.add(std::move(task.fn), task.period_ms, std::move(task.name));
        reso.tasks.clear();
        queue.run();

        http_logger->debug("Shutdown signal received. Stopping server...");
        server.stop();
        http_logger->debug("Server thread terminated successfully");
    }
}

}  // namespace

// Destroying a std::thread that is still joinable would terminate the process.
SupervisorThread::~SupervisorThread() {
    join();
}

void SupervisorThread::start(InitReso reso) {
    thread_ = std::thread(supervise, std::move(reso));
}

void SupervisorThread::join() {
    if (thread_.joinable()) thread_.join();
}
