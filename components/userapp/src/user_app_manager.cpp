/*
 * Downloads the catalogue of offered apps, merges it with the installed ones and installs an
 * offered app by way of a staging folder. init comes first, since refresh and merge_with_local do
 * nothing useful before it. lock_ guards the catalogue, the logger and the downloader pointer, and
 * is not held during downloads; refresh_lock_ lets one refresh run at a time. Callers learn
 * results by polling: available for a refresh, take_install_status for an install.
 */
#include "userapp/user_app_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <asio/post.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "userapp/catalogue_file.h"
#include "userapp/private_dir.h"
#include "userapp/version_order.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* catalogue_path_in_repo = "scripts/apps.toml";

std::string cache_dir() {
    return tools::fixed_path(UserAppManager::cache_root);
}

}  // namespace

UserAppManager& UserAppManager::instance() {
    static UserAppManager manager;
    return manager;
}

bool UserAppManager::init(std::shared_ptr<ILogger> logger) {
    std::unique_lock guard(lock_);
    logger_ = std::move(logger);
    downloader_ = std::make_unique<GitHubDownloader>();
    downloader_->set(logger_, "tolvar", "Vormand-UserApps", "main");
    downloader_->set_endpoint(RepositoryEndpoint::read(logger_->get_logger()));
    std::string dir = cache_dir();
    std::error_code error;
    if (!fs::exists(dir, error)) {
        // mkdir makes only the last folder of the path, so its parent has to exist. A failure is
        // logged and init still returns true.
        if (::mkdir(dir.c_str(), 0755) != 0) {
            logger_->get_logger()->error("{} create {} failed: {}", function_prefix(), dir,
                                         std::strerror(errno));
        }
    }
    initialised_ = true;
    return true;
}

void UserAppManager::refresh(long timeout) {
    // The pointer is copied so that lock_ is free during the download and merges can go on. It
    // stays valid only until init runs again, because init replaces the downloader.
    GitHubDownloader* downloader = nullptr;
    {
        std::shared_lock guard(lock_);
        if (!initialised_) return;
        downloader = downloader_.get();
    }
    // Refreshes share one file path, so a second one waits here until the first has parsed and
    // removed its file.
    std::lock_guard serial(refresh_lock_);
    std::string file = fmt::format("{}/apps.toml", cache_dir());
    // Without a fresh catalogue the hub says the repository cannot be reached, rather than offering stale
    // apps whose downloads would fail.
    std::unordered_map<std::string, CatalogueEntry> fresh;
    if (downloader->download_file(catalogue_path_in_repo, file, std::chrono::seconds(timeout),
                                  catalogue_max_bytes)) {
        fresh = parse_catalogue_file(file, logger_->get_logger());
        // It lies in RAM and is read nowhere else.
        ::unlink(file.c_str());
    }
    // Taken before the move below, after which the content of fresh can no longer be relied on.
    bool any = !fresh.empty();
    {
        std::unique_lock guard(lock_);
        catalogue_ = std::move(fresh);
    }
    // Set after the catalogue is in place, so a caller that sees true does not then merge with the
    // catalogue before it.
    available_ = any;
    print();
}

bool UserAppManager::post_refresh(asio::thread_pool& pool, long timeout) {
    // exchange sets the flag and tells whether it was already set in one step, so of two
    // simultaneous callers only one posts.
    if (refresh_posted_.exchange(true)) return false;
    // The hub waits for this refresh's own answer, not the one before it.
    available_ = false;
    asio::post(pool, [this, timeout] {
        // The destructor clears the flag after refresh has returned. By then available_ holds the
        // new answer, and the next post may go ahead.
        struct Done {
            std::atomic<bool>& posted;
            ~Done() { posted = false; }
        } done{refresh_posted_};
        refresh(timeout);
    });
    return true;
}

bool UserAppManager::available() const {
    return available_;
}

// Hands out a finished status once: the first call after an install gives done or failed, the next
// gives idle, which lets another install start.
int UserAppManager::take_install_status() {
    int status = install_status_.load();
    // A status written since the read stays for the next call.
    if (status != install_idle) install_status_.compare_exchange_strong(status, install_idle);
    return status;
}

// Keyed by folder name. State 0 is offered but not installed, 1 is installed with a newer version
// on offer, 2 is installed with nothing newer on offer. Installed 1.0 against offered 1.1 gives 1;
// 1.1 against 1.1 gives 2.
std::unordered_map<std::string, AppState> UserAppManager::merge_with_local(
    const std::vector<LocalApp>& local) const {
    std::unordered_map<std::string, AppState> merged;
    std::shared_lock guard(lock_);
    if (!initialised_) return merged;
    for (const LocalApp& app : local) {
        auto offered = catalogue_.find(app.name);
        if (offered == catalogue_.end()) {
            merged[app.name] = AppState{app.info, 2};
        } else {
            bool newer = is_newer(offered->second.info.application_version, app.info.application_version);
            merged[app.name] = AppState{offered->second.info, newer ? 1 : 2};
        }
    }
    for (const auto& [folder, entry] : catalogue_) {
        // try_emplace leaves the entries of installed apps alone, so only apps not found locally
        // get state 0.
        merged.try_emplace(folder, AppState{entry.info, 0});
    }
    return merged;
}

void UserAppManager::install(std::string_view app, std::string_view staging_parent, long timeout,
                             std::function<bool(const fs::path& staged_app)> on_done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    std::vector<std::string> files;
    GitHubDownloader* downloader = nullptr;
    {
        // The file list is copied under the lock, because a refresh may replace the catalogue
        // while the files are downloading.
        std::shared_lock guard(lock_);
        auto entry = catalogue_.find(std::string(app));
        if (entry == catalogue_.end()) return;
        files = entry->second.files;
        downloader = downloader_.get();
    }
    int idle = install_idle;
    // Only an idle status lets an install begin. One that is running, or whose result has not been
    // taken yet, makes this call return without touching the status.
    if (!install_status_.compare_exchange_strong(idle, install_running)) return;
    auto log = logger_->get_logger();
    auto staging = make_private_dir(staging_parent, "userapp.");
    if (!staging) {
        log->warn("{} cannot make a staging folder in {}: {}", function_prefix(), staging_parent,
                  staging.error().message());
        install_status_ = install_failed;
        return;
    }
    // Owns the staging folder from here on, so the failure returns below need no clean-up of their
    // own.
    const RemovedAtEnd staged(*staging);
    std::uint64_t used = 0;
    for (const std::string& file : files) {
        const std::string remote = fmt::format("{}/{}", "apps", file);
        const fs::path local = staged.dir() / file;
        // Each attempt gets what is left of the install's time, rounded up so that it never ends early.
        auto attempt = [&] {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The byte limit covers the whole app, so each file may use only what the files before
            // it left over.
            return downloader->download_file(remote, local.string(), left, app_max_bytes - used);
        };
        // The second attempt runs only if the first fails; two failures end the install.
        if (!attempt() && !attempt()) {
            install_status_ = install_failed;
            return;
        }
        std::error_code error;
        const std::uintmax_t size = fs::file_size(local, error);
        if (error) {
            log->warn("{} cannot read back {}: {}", function_prefix(), local.string(), error.message());
            install_status_ = install_failed;
            return;
        }
        used += size;
    }
    // on_done runs while the staging folder still exists and must have copied what it needs by the
    // time it returns. Its result decides the final status.
    install_status_ = on_done(staged.dir() / std::string(app)) ? install_done : install_failed;
}

// Takes lock_ itself, so refresh calls it only after giving up its own exclusive lock; taking both
// on one thread could deadlock.
void UserAppManager::print() const {
    std::shared_lock guard(lock_);
    if (!initialised_) return;
    auto log = logger_->get_logger();
    for (const auto& [folder, entry] : catalogue_) {
        log->debug("{}:\n{}\n{}\n", folder, entry.info.text(), fmt::join(entry.files, ","));
    }
}
