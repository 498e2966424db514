#include "monitor/web_api_client.h"

#include <curl/curl.h>

#include <memory>

namespace {

struct ReplyBuffer {
    std::string text;
};

size_t append_reply(char* data, size_t size, size_t count, void* target) {
    auto* reply = static_cast<ReplyBuffer*>(target);
    size_t bytes = size * count;
    // Returning less than was offered makes curl end the transfer with an error.
    if (bytes > WebApiClient::max_reply_size - reply->text.size()) return 0;
    reply->text.append(data, bytes);
    return bytes;
}

// Once per process, before the first handle; other components may use curl on other threads.
void init_curl_once() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

struct HandleCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

WebApiClient::WebApiClient(WebApiLogin login) : login_(std::move(login)) {}

std::expected<std::string, std::string> WebApiClient::fetch_api(std::string_view endpoint) const {
    init_curl_once();
    std::unique_ptr<CURL, HandleCleanup> handle(curl_easy_init());
    if (!handle) return std::unexpected(std::string("curl init failed"));
    CURL* curl = handle.get();

    std::string url = "https://127.0.0.1/api/" + std::string(endpoint);
    ReplyBuffer reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (!login_.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, login_.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, login_.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_reply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    // The service's certificate is self-signed and it answers on loopback only.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // The login must go over TLS only, and never through a proxy from the environment.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    // Time-outs without SIGALRM, which would be unsafe with other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    if (curl_easy_perform(curl) != CURLE_OK) return std::unexpected(std::string("curl failed"));
    return std::move(reply.text);
}
