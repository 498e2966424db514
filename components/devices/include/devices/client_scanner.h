#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <shared_mutex>
#include <thread>

// Watches the set-up access point for a joined device: while listening, a thread of its own asks the
// Wi-Fi script once per period (wifi::ap_has_device) and keeps the latest answer. It ends on stop_listening
// or when "need_exit" is "true". start_listening and stop_listening are called from one thread at a time
// (the UI's); has_client may be read from any thread.
class ClientScanner {
  public:
    // A question to the script that takes longer is given up (no client), so that stop_listening on the
    // UI thread waits at most about this long.
    static constexpr std::chrono::milliseconds query_time_limit{2000};
    static constexpr std::chrono::milliseconds default_period{100};

    // The appliance's one, asking every default_period.
    static ClientScanner& instance();

    explicit ClientScanner(std::chrono::milliseconds period);

    ClientScanner(const ClientScanner&) = delete;
    ClientScanner& operator=(const ClientScanner&) = delete;
    // Stops a watcher still running at exit.
    ~ClientScanner();

    // Starts the watcher unless one is set; forgets a join seen by an earlier watcher, so only a device
    // that joins from now on is reported.
    void start_listening();
    // Ends the watcher and waits for it; it wakes at once unless the script is running, and the script
    // runs for query_time_limit at most.
    void stop_listening();
    bool has_client() const;
    // Whether a watcher was started and not stopped, also one that ended by itself on "need_exit".
    bool is_listening() const;

  private:
    void watch();

    const std::chrono::milliseconds period_;

    std::unique_ptr<std::thread> thread_;
    mutable std::shared_mutex lock_;
    std::condition_variable_any wake_;
    bool has_client_ = false;
    bool stop_ = false;
};
