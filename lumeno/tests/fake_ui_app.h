#pragma once

#include <httplib.h>

#include <any>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "http_api/ihttp_handler.h"
#include "lumeno/startup_deps.h"
#include "monitor/ikey_status_obs.h"
#include "monitor/isys_basic_status_obs.h"
#include "test_support/eventually.h"
#include "tools/kv_store.h"
#include "ui_app/iui_app.h"

// The start record the fake factories hand to init.
struct FakeReso {
    UiStartContext context;
};

class FakeHandler : public IHttpHandler {
  public:
    explicit FakeHandler(std::string name) : name_(std::move(name)) {}
    nlohmann::json get() override { return {{"handler", name_}}; }
    std::expected<void, std::string> set(const nlohmann::json&) override { return {}; }
    std::string name() override { return name_; }

  private:
    std::string name_;
};

// A UI application that records what start-up does with it. While it runs it asks the local API for each
// handler name and keeps the HTTP status of each answer; it counts the status and key reports it observes.
class FakeUiApp : public IUIApp,
                  public ILogger,
                  public IHttpHandler,
                  public ISysBasicStatusObs,
                  public IKeyStatusObs {
  public:
    struct Script {
        bool probe = true;
        bool init = true;
        int result = 0;
        bool wait_for_stop = false;  // run until "need_exit" reads "true"
        bool ask_api = true;
        bool throws = false;
        bool until_status = false;  // run until a status report has arrived
    };

    explicit FakeUiApp(Script script) : script_(script) {}

    bool probe() override {
        calls.push_back("probe");
        return script_.probe;
    }
    bool init(std::any reso) override {
        calls.push_back("init");
        if (auto* fake = std::any_cast<FakeReso>(&reso)) context = fake->context;
        return script_.init;
    }
    int run() override {
        calls.push_back("run");
        need_exit_at_run = KVStore::instance().get_string("need_exit").value_or("missing");
        if (script_.ask_api) ask_api();
        if (script_.throws) throw std::runtime_error("display gone");
        if (!script_.wait_for_stop && !script_.until_status) return script_.result;
        const bool ended = test_support::eventually([this] {
            return (script_.wait_for_stop && KVStore::instance().get_bool("need_exit").value_or(false)) ||
                   (script_.until_status && statuses > 0);
        });
        return ended ? script_.result : 99;
    }

    void init(const std::string& level, const std::string& type, const std::string& file) override {
        calls.push_back("logger " + level + " " + type + " " + file);
    }
    std::shared_ptr<spdlog::logger> get_logger() override { return nullptr; }

    nlohmann::json get() override { return {{"handler", "ui"}}; }
    std::expected<void, std::string> set(const nlohmann::json&) override { return {}; }
    std::string name() override { return "ui"; }

    void on_basic_status(const BasicStatus& status) override {
        server_type = status.server_type;
        ++statuses;
    }
    void on_key_status(KeyState) override { ++key_reports; }

    std::vector<std::string> calls;
    std::atomic<int> statuses{0};
    std::atomic<int> key_reports{0};
    std::string server_type;
    std::optional<UiStartContext> context;
    std::string need_exit_at_run;
    std::map<std::string, int> api_status;  // handler name -> HTTP status of its get

  private:
    void ask_api() {
        httplib::Client client("127.0.0.1", 65501);
        client.set_connection_timeout(std::chrono::milliseconds(200));
        auto until = std::chrono::steady_clock::now() + test_support::patience;
        for (const char* name : {"ui", "wifi", "lvtime", "usbscreen", "ledstrip"}) {
            auto path = std::string("/api/") + name + "/get";
            auto reply = client.Get(path.c_str());
            // The supervisor thread may not listen yet.
            while (!reply && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                reply = client.Get(path.c_str());
            }
            api_status[name] = reply ? reply->status : -1;
        }
    }

    Script script_;
};

// A factory that makes the app (kept for the test) with the given extra handlers.
inline UiAppFactory fake_factory(std::shared_ptr<FakeUiApp>& made, FakeUiApp::Script script,
                                 std::vector<std::string> extra_handlers, int* factory_calls = nullptr) {
    return [&made, script, extra_handlers, factory_calls](const UiStartContext& context) {
        if (factory_calls) ++*factory_calls;
        made = std::make_shared<FakeUiApp>(script);
        UiAppCandidate candidate{made, made, FakeReso{context}, {made}, made, made};
        for (const auto& name : extra_handlers)
            candidate.handlers.push_back(std::make_shared<FakeHandler>(name));
        return candidate;
    };
}
