// Latency and throughput of the local HTTP API on loopback: one client's get, and 16 clients at once with
// their requests per second and 99th-percentile latency.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spdlog/sinks/null_sink.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "http_api/local_http_server.h"

namespace {

class StateHandler : public IHttpHandler {
  public:
    nlohmann::json get() override {
        return {{"brightness", 49},
                {"deprecated", nlohmann::json::array()},
                {"hor", 10},
                {"on", true},
                {"ver", 6}};
    }
    std::expected<void, std::string> set(const nlohmann::json&) override { return {}; }
    std::string name() override { return "ledstrip"; }
};

struct Server {
    Server() {
        registry.add(std::make_shared<StateHandler>());
        server.start(65501);
    }
    HttpHandlerRegistry registry;
    LocalHttpServer server{registry,
                           std::make_shared<spdlog::logger>("http_server_thread",
                                                            std::make_shared<spdlog::sinks::null_sink_mt>())};
};

Server& shared_server() {
    static Server server;
    return server;
}

void BM_GetOneClient(benchmark::State& state) {
    httplib::Client client("127.0.0.1", shared_server().server.port());
    client.set_keep_alive(true);
    for (auto _ : state) {
        auto reply = client.Get("/api/ledstrip/get");
        if (!reply || reply->status != 200) state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetOneClient)->Unit(benchmark::kMicrosecond);

void BM_GetSixteenClients(benchmark::State& state) {
    constexpr int clients = 16;
    constexpr int per_client = 200;
    int port = shared_server().server.port();
    std::vector<double> latencies_us;
    std::mutex lock;
    for (auto _ : state) {
        latencies_us.clear();
        auto begin = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                std::vector<double> own;
                own.reserve(per_client);
                for (int i = 0; i < per_client; ++i) {
                    auto start = std::chrono::steady_clock::now();
                    auto reply = client.Get("/api/ledstrip/get");
                    if (!reply) continue;
                    own.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                            .count());
                }
                std::lock_guard guard(lock);
                latencies_us.insert(latencies_us.end(), own.begin(), own.end());
            });
        }
        for (auto& thread : threads) thread.join();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        std::sort(latencies_us.begin(), latencies_us.end());
        if (latencies_us.empty()) {
            state.SkipWithError("no request answered");
            break;
        }
        state.counters["requests_per_s"] = double(latencies_us.size()) / seconds;
        state.counters["p99_us"] = latencies_us[latencies_us.size() * 99 / 100];
        state.counters["p50_us"] = latencies_us[latencies_us.size() / 2];
    }
}
BENCHMARK(BM_GetSixteenClients)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
