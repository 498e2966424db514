#include "userapp/user_app_manager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "userapp/catalogue_file.h"
#include "userapp/version_order.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* catalogue_path_in_repo = "scripts/apps.toml";

std::string cache_dir() {
    return tools::fixed_path(UserAppManager::cache_root);
}

// Makes dir an empty directory that only this user can enter. Whatever stood there (a file, a link, a
// directory of someone else's) is removed first, so a download can never be sent elsewhere.
std::error_code prepare_private_dir(const fs::path& dir) {
    std::error_code error;
    fs::remove_all(dir, error);
    if (error) return error;
    if (fs::create_directories(dir.parent_path(), error); error) return error;
    if (::mkdir(dir.c_str(), 0700) != 0) return {errno, std::generic_category()};
    return {};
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
    downloader_->set_endpoint(RepositoryEndpoint::load(logger_->get_logger()));
    std::string dir = cache_dir();
    std::error_code error;
    if (!fs::exists(dir, error)) {
        if (::mkdir(dir.c_str(), 0755) != 0) {
            logger_->get_logger()->error("{} create {} failed: {}", function_prefix(), dir,
                                         std::strerror(errno));
        }
    }
    initialised_ = true;
    return true;
}

void UserAppManager::refresh(long timeout) {
    GitHubDownloader* downloader = nullptr;
    {
        std::shared_lock guard(lock_);
        if (!initialised_) return;
        downloader = downloader_.get();
    }
    std::lock_guard serial(refresh_lock_);
    std::string file = fmt::format("{}/apps.toml", cache_dir());
    // Without a fresh catalogue the hub says the repository cannot be reached, rather than offering stale
    // apps whose downloads would fail.
    std::unordered_map<std::string, CatalogueEntry> fresh;
    if (downloader->download_file(catalogue_path_in_repo, file, timeout)) {
        fresh = parse_catalogue_file(file, logger_->get_logger());
    }
    bool any = !fresh.empty();
    {
        std::unique_lock guard(lock_);
        catalogue_ = std::move(fresh);
    }
    available_ = any;
    print();
}

bool UserAppManager::available() const {
    return available_;
}

int UserAppManager::take_install_status() {
    int status = install_status_.load();
    // A status written since the read stays for the next call.
    if (status != install_idle) install_status_.compare_exchange_strong(status, install_idle);
    return status;
}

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
        merged.try_emplace(folder, AppState{entry.info, 0});
    }
    return merged;
}

void UserAppManager::install(std::string_view app, std::string_view dest_dir, long timeout,
                             std::function<bool()> on_done) {
    std::vector<std::string> files;
    GitHubDownloader* downloader = nullptr;
    {
        std::shared_lock guard(lock_);
        auto entry = catalogue_.find(std::string(app));
        if (entry == catalogue_.end()) return;
        files = entry->second.files;
        downloader = downloader_.get();
    }
    int idle = install_idle;
    if (!install_status_.compare_exchange_strong(idle, install_running)) return;
    auto log = logger_->get_logger();
    if (std::error_code error = prepare_private_dir(dest_dir); error) {
        log->warn("{} cannot prepare {}: {}", function_prefix(), dest_dir, error.message());
        install_status_ = install_failed;
        return;
    }
    for (const std::string& file : files) {
        std::string remote = fmt::format("{}/{}", "apps", file);
        std::string local = fmt::format("{}/{}", dest_dir, file);
        if (!downloader->download_file(remote, local, timeout) &&
            !downloader->download_file(remote, local, timeout)) {
            install_status_ = install_failed;
            return;
        }
    }
    install_status_ = on_done() ? install_done : install_failed;
}

void UserAppManager::print() const {
    std::shared_lock guard(lock_);
    if (!initialised_) return;
    auto log = logger_->get_logger();
    for (const auto& [folder, entry] : catalogue_) {
        log->debug("{}:\n{}\n{}\n", folder, entry.info.text(), fmt::join(entry.files, ","));
    }
}
