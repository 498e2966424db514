/*
 * Serves test files over HTTPS from in-memory maps, with one catch-all GET handler that can fail,
 * stall or stream an answer on request. Tests fill the maps through the small methods, and the
 * handler reads them, both under lock_. A request is recorded, cut down to its repository path,
 * held if asked, then failed if a failure is left, and only after that looked up, so a planned
 * failure also hits a path that has no file.
 */
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "test_https/https_test_server.h"
#include "test_support/sandbox.h"
#include "userapp/repository_endpoint.h"

// A repository on a local HTTPS server: files by repository path, a count of failures to play per path,
// paths served without a length (chunked), paths held unanswered until released, and the paths
// requested. Its certificate is the only CA of the endpoint it hands out.
class FixtureRepository {
  private:
    std::mutex lock_;
    std::condition_variable released_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> failures_;
    std::set<std::string> chunked_;
    std::set<std::string> held_;
    std::vector<std::string> requests_;

  public:
    static constexpr const char* prefix = "/tolvar/Vormand-UserApps/main/";

    // Runs before the members are destroyed, so a handler still waiting on a held path wakes while
    // the lock and the maps exist.
    ~FixtureRepository() { release(); }

    void put(const std::string& path, const std::string& body) {
        std::lock_guard guard(lock_);
        files_[path] = body;
    }
    void put_chunked(const std::string& path, const std::string& body) {
        std::lock_guard guard(lock_);
        files_[path] = body;
        chunked_.insert(path);
    }
    // Sets the count instead of adding to it: 2 gives two answers of 500 and then the normal one,
    // and 0 cancels what was left.
    void fail_next(const std::string& path, int times) {
        std::lock_guard guard(lock_);
        failures_[path] = times;
    }
    // Requests of path wait, unanswered, until release().
    void hold(const std::string& path) {
        std::lock_guard guard(lock_);
        held_.insert(path);
    }
    void release() {
        std::lock_guard guard(lock_);
        held_.clear();
        released_.notify_all();
    }
    std::vector<std::string> requests() {
        std::lock_guard guard(lock_);
        return requests_;
    }

    RepositoryEndpoint endpoint() const {
        auto ca = test_support::in_root("/etc/ssl/test-ca.pem");
        test_support::write_file(ca, server.certificate_pem());
        return RepositoryEndpoint{"127.0.0.1", ca.string()};
    }

    // Declared last, so it is built after the state its handler uses and destroyed before it.
    test_https::HttpsTestServer server{[this](httplib::Server& routes) {
        routes.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock guard(lock_);
            // Recorded before the wait, with the full request path, so a test can see that a held
            // request has arrived.
            requests_.push_back(req.path);
            std::string path =
                req.path.starts_with(prefix) ? req.path.substr(std::string(prefix).size()) : "";
            // Waiting gives up the lock, which lets release() and other requests in meanwhile.
            released_.wait(guard, [&] { return !held_.contains(path); });
            if (auto failing = failures_.find(path); failing != failures_.end() && failing->second > 0) {
                --failing->second;
                res.status = 500;
                res.set_content("busy", "text/plain");
                return;
            }
            auto file = files_.find(path);
            if (file == files_.end()) {
                res.status = 404;
                res.set_content("404: Not Found", "text/plain");
                return;
            }
            if (!chunked_.contains(path)) {
                res.set_content(file->second, "application/octet-stream");
                return;
            }
            // The provider has its own copy of the body because it can run after the handler has
            // returned and the lock is free.
            res.set_chunked_content_provider(
                "application/octet-stream", [body = file->second](size_t offset, httplib::DataSink& sink) {
                    // A body of 150000 bytes goes out as 65536, 65536 and 18928 bytes; the next
                    // call finds 0 left and ends the stream.
                    const size_t piece = std::min<size_t>(64 * 1024, body.size() - offset);
                    if (piece > 0) return sink.write(body.data() + offset, piece);
                    sink.done();
                    return true;
                });
        });
    }};
};
