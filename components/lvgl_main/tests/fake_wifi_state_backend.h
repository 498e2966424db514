#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lvgl_main/windows/settings/wifi/iwifi_state_backend.h"
#include "lvgl_main/windows/settings/wifi/wifi_state.h"

// Records every call of the Wi-Fi machine in one list, and the jobs it posts until the test runs them.
class FakeWifiStateBackend : public IWifiStateBackend {
  public:
    void ap_stop() override { calls.push_back("ap_stop"); }
    void connect_stop() override { calls.push_back("connect_stop"); }
    void start_ap(const std::string& ssid, const std::string& password) override {
        calls.push_back("start_ap " + ssid + " " + password);
    }
    void run_script(const std::string& subcommand) override { calls.push_back("run_script " + subcommand); }
    std::string ask_script(const std::string& subcommand) override {
        calls.push_back("ask_script " + subcommand);
        return answer;
    }
    void start_listening() override {
        calls.push_back("start_listening");
        listening = true;
    }
    void stop_listening() override {
        calls.push_back("stop_listening");
        listening = false;
    }
    bool is_listening() override { return listening; }
    bool has_client() override { return client; }

    // The seams of the machine: this backend, the recorded jobs, the test's clock.
    WifiStateSeams seams() {
        return {this, [this](WifiStateSeams::Job job) { jobs.push_back(std::move(job)); },
                [this] { return now; }};
    }
    // Runs the jobs posted so far in their order and answers the calls they made.
    std::vector<std::string> run_jobs() {
        auto before = calls.size();
        auto pending = std::move(jobs);
        jobs.clear();
        for (auto& job : pending) job();
        std::vector<std::string> made(calls.begin() + static_cast<long>(before), calls.end());
        calls.resize(before);
        return made;
    }

    std::vector<std::string> calls;
    std::vector<WifiStateSeams::Job> jobs;
    std::string answer;
    bool listening = false;
    bool client = false;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
};
