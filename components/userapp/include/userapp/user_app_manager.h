#pragma once

#include <asio/thread_pool.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/logger.h"
#include "userapp/github_downloader.h"
#include "userapp/user_app_info.h"

// One app of the online catalogue: its metadata and its files, as paths below the repository's "apps".
struct CatalogueEntry {
    UserAppInfo info;
    std::vector<std::string> files;
};

// An installed app: its directory name under /userapp and its metadata.
struct LocalApp {
    std::string name;
    UserAppInfo info;
};

// One row of the App Hub's list. state: 0 offered and not installed, 1 installed with a newer version
// offered, 2 installed with nothing newer offered.
struct AppState {
    UserAppInfo info;
    int state = 0;
};

// The process-wide online catalogue of user apps and their installs.
class UserAppManager {
  public:
    static constexpr const char* cache_root = "/dev/shm/corvane/ui";
    // Bounds of what the repository may hand us: it is fetched into RAM (/dev/shm) and shown on the UI
    // thread.
    static constexpr std::uint64_t catalogue_max_bytes = 1024 * 1024;
    static constexpr std::uint64_t app_max_bytes = 4 * 1024 * 1024;
    static constexpr std::size_t max_app_files = 100;
    static constexpr std::size_t max_offered_apps = 500;
    static constexpr int install_idle = 0;
    static constexpr int install_running = 1;
    static constexpr int install_done = 2;
    static constexpr int install_failed = 3;

    static UserAppManager& instance();

    // Sets up the downloader for "tolvar"/"Vormand-UserApps"/"main" and the cache directory. Answers true.
    bool init(std::shared_ptr<ILogger> logger);
    // Fetches and parses the catalogue (nothing before init); the fetched file is removed once parsed.
    // Merges wait only for the parse, not for the download.
    void refresh(long timeout);
    // Posts refresh(timeout) to pool unless a refresh posted so is still pending or running there, so
    // that repeated requests cannot fill the pool. Answers whether it posted.
    bool post_refresh(asio::thread_pool& pool, long timeout);
    bool available() const;
    // The install status; a status other than idle is handed out once and set back to idle.
    int take_install_status();
    std::unordered_map<std::string, AppState> merge_with_local(const std::vector<LocalApp>& local) const;
    // Downloads the files of the catalogue's app into a private staging folder made afresh under
    // staging_parent, then lets on_done put the app's staged folder in place; install_status follows,
    // and the staging folder is removed whatever happened. timeout (seconds) bounds the whole install,
    // app_max_bytes the files together. Ignored while an install status is pending or when the catalogue
    // does not list app.
    void install(std::string_view app, std::string_view staging_parent, long timeout,
                 std::function<bool(const std::filesystem::path& staged_app)> on_done);
    void print() const;

  private:
    UserAppManager() = default;

    bool initialised_ = false;
    std::shared_ptr<ILogger> logger_;
    std::unique_ptr<GitHubDownloader> downloader_;
    mutable std::shared_mutex lock_;
    std::unordered_map<std::string, CatalogueEntry> catalogue_;
    std::atomic<bool> available_ = false;
    std::atomic<int> install_status_ = install_idle;
    // Serialises refreshes, which share the cached file; merges never wait for it.
    std::mutex refresh_lock_;
    std::atomic<bool> refresh_posted_ = false;
};
