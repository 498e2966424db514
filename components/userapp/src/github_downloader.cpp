/*
 * Downloads one repository file with libcurl into a ".part" file beside the target, and renames it
 * over the target once transfer, status and close have all succeeded. set has to come before
 * download_file, which uses the logger at once. During curl_easy_perform the body arrives block by
 * block in append_block, which notes its own failures in an OutputFile; download_file reads them
 * afterwards to choose the warning.
 */
#include "userapp/github_downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "tools/location_prefix.h"

namespace {

// Once per process, before the first handle; other components may use curl on other threads.
void init_curl_once() {
    // The initialiser of a function-local static runs once, and threads that arrive meanwhile wait
    // for it.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

struct HandleCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// State shared between download_file and append_block for one transfer. The flags are needed
// because libcurl reports a callback that stops as a plain write error, without the reason.
// received never exceeds max_bytes.
struct OutputFile {
    int fd = -1;
    std::uint64_t max_bytes = 0;
    std::uint64_t received = 0;
    bool too_large = false;
    bool write_failed = false;
    int write_errno = 0;
};

// Gets each body block from libcurl and has to return its full size to go on. The limit is
// compared with the room left, not with a sum that could overflow: with max_bytes 100 and 90
// received, a block of 10 still fits and one of 11 sets too_large.
size_t append_block(char* data, size_t size, size_t count, void* target) {
    auto* file = static_cast<OutputFile*>(target);
    size_t bytes = size * count;
    // Counted here too: without a Content-Length (chunked) libcurl's own limit cannot act.
    if (bytes > file->max_bytes - file->received) {
        file->too_large = true;
        return 0;
    }
    file->received += bytes;
    size_t written = 0;
    while (written < bytes) {
        // write may take only part of the block, so the loop goes on from where it stopped; a call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(file->fd, data + written, bytes - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->write_failed = true;
            file->write_errno = n < 0 ? errno : ENOSPC;
            // Less than offered ends the transfer with CURLE_WRITE_ERROR.
            return 0;
        }
        written += static_cast<size_t>(n);
    }
    return bytes;
}

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Percent-encodes everything but unreserved characters; "/" separates segments and is kept.
void append_encoded(std::string& url, std::string_view part) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // The bytes are taken as unsigned so that the shift gives an index from 0 to 15. A space
    // (0x20) becomes "%20", and a "%" already in the name becomes "%25", so names must be passed
    // unencoded.
    for (unsigned char c : part) {
        if (is_unreserved(c) || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
}

}  // namespace

void GitHubDownloader::set(std::shared_ptr<ILogger> logger, std::string_view owner, std::string_view repo,
                           std::string_view branch) {
    logger_ = std::move(logger);
    owner_ = owner;
    repo_ = repo;
    branch_ = branch;
}

void GitHubDownloader::set_endpoint(std::expected<RepositoryEndpoint, std::string> endpoint) {
    endpoint_ = std::move(endpoint);
}

// The host goes in unencoded, which keeps the ":" of an optional port. Dereferencing endpoint_
// needs a value, so download_file tests it first.
std::string GitHubDownloader::url_of(std::string_view path) const {
    std::string url = "https://" + endpoint_->host;
    for (std::string_view part :
         {std::string_view(owner_), std::string_view(repo_), std::string_view(branch_), path}) {
        url += '/';
        append_encoded(url, part);
    }
    return url;
}

bool GitHubDownloader::download_file(std::string_view path, std::string_view local_path,
                                     std::chrono::milliseconds timeout, std::uint64_t max_bytes) {
    auto log = logger_->get_logger();
    // libcurl reads a time-out of 0 as none at all.
    if (timeout <= std::chrono::milliseconds::zero()) {
        log->warn("{} download of {} not started: out of time", function_prefix(), path);
        return false;
    }
    if (!endpoint_) {
        log->warn("{} download of {} not started: {}", function_prefix(), path, endpoint_.error());
        return false;
    }
    const std::filesystem::path target(local_path);
    const std::filesystem::path parent = target.parent_path();
    if (!parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) {
            log->warn("{} failed to create dir: {}", function_prefix(), parent.string());
            return false;
        }
    }

    std::string url = url_of(path);
    log->debug("{} target url: {}", function_prefix(), url);

    init_curl_once();
    std::unique_ptr<CURL, HandleCleanup> handle(curl_easy_init());
    if (!handle) {
        log->warn("{} curl init failed", function_prefix());
        return false;
    }

    // Written beside the target and renamed over it once complete, so readers never see a part.
    std::string part_path = std::string(local_path) + ".part";
    OutputFile out;
    out.max_bytes = max_bytes;
    // O_TRUNC drops what an earlier attempt may have left, and O_NOFOLLOW makes the open fail if
    // the part file's name is a symbolic link. From here on the descriptor must reach the close
    // below.
    out.fd = ::open(part_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out.fd < 0) {
        log->warn("{} failed to open local file: {}", function_prefix(), part_path);
        return false;
    }

    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "SimpleDownloader/1.0");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_block);
    // libcurl keeps only this pointer, so out has to live until the transfer has ended.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // With 2 the certificate must also carry the host's name; the peer check alone accepts a valid
    // certificate of any host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Connecting is part of the whole transfer, so both limits run together and do not add up.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    // Refuses a body whose announced length is over the limit before it arrives (0 would mean none).
    if (max_bytes > 0) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(curl, CURLOPT_CAINFO, endpoint_->ca_file.c_str());
    // Time-outs without SIGALRM, which would be unsafe with other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Closed before any result is judged, so that no failure path leaks the descriptor. Its result
    // counts because some file systems report a write error only on close.
    bool closed = ::close(out.fd) == 0;

    const std::string where(function_prefix());
    // Each failure after the open ends here, which removes the part file and leaves the target
    // alone.
    auto fail = [&](const std::string& why) {
        log->warn("{} {}", where, why);
        ::unlink(part_path.c_str());
        return false;
    };
    // The flags are tested before the curl code: when append_block stops the transfer, code is
    // only CURLE_WRITE_ERROR and would hide the real reason.
    if (out.too_large || code == CURLE_FILESIZE_EXCEEDED)
        return fail(fmt::format("download failed: larger than {} bytes", max_bytes));
    if (out.write_failed) {
        return fail(
            fmt::format("failed to write local file: {}: {}", part_path, std::strerror(out.write_errno)));
    }
    if (code != CURLE_OK) return fail(fmt::format("download failed, curl code={}", static_cast<int>(code)));
    // An error page also arrives with CURLE_OK, so the status decides. Redirects are not followed
    // by default, so a 301 fails here too.
    if (status < 200 || status > 299) return fail(fmt::format("download failed, http status={}", status));
    if (!closed)
        return fail(fmt::format("failed to write local file: {}: {}", part_path, std::strerror(errno)));
    // Both names lie in the same directory, so rename replaces the target in one step.
    if (::rename(part_path.c_str(), target.c_str()) != 0) {
        return fail(
            fmt::format("failed to replace local file: {}: {}", target.string(), std::strerror(errno)));
    }
    log->debug("{} download success: {}", function_prefix(), target.string());
    return true;
}
