// Latency and throughput of the local HTTP API on loopback: one client's get, and 16 clients at once with
// their requests per second and 99th-percentile latency, against a bare cpp-httplib server that answers
// the same body as the baseline; and one client's get while 8 clients trickle their requests and 100 keep
// idle connections. Failed requests are counted, never left out of the figures.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spdlog/sinks/null_sink.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "http_api/local_http_server.h"
#include "slow_clients.h"

namespace {
constexpr int api_port = 65501;
constexpr int bare_port = 65503;
constexpr const char* path = "/api/ledstrip/get";

// Both servers build and dump this document afresh for each get, so the JSON work costs the same
// on either side of the comparison.
nlohmann::json ledstrip_state() {
    return {
        {"brightness", 49}, {"deprecated", nlohmann::json::array()}, {"hor", 10}, {"on", true}, {"ver", 6}};
}

class StateHandler : public IHttpHandler {
  public:
    nlohmann::json get() override { return ledstrip_state(); }
    std::expected<void, std::string> set(const nlohmann::json&) override { return {}; }
    // Must equal the middle segment of path: under another name the registry would find no
    // handler, and each get would come back as 404 and count as failed.
    std::string name() override { return "ledstrip"; }
};

// Both servers run in the benchmark's own process. The constructor returns once the baseline
// listens, so no measured request can arrive before it.
struct Servers {
    Servers() {
        registry.add(std::make_shared<StateHandler>());
        api.start(api_port);
        bare.set_tcp_nodelay(true);
        // As many requests on one connection as the API allows: with the library's default of five, the
        // clients' reconnections are what the baseline would measure.
        bare.set_keep_alive_max_count(1000);
        bare.Get(path, [](const httplib::Request&, httplib::Response& response) {
            response.set_content(ledstrip_state().dump(), "application/json");
        });
        // Binding happens here, before the thread exists, so the port is already taken when the
        // listener begins to accept.
        bare.bind_to_port("127.0.0.1", bare_port);
        bare_listener = std::thread([this] { bare.listen_after_bind(); });
        while (!bare.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Servers() {
        // Stopping makes listen_after_bind return, which lets the join end; a thread still
        // joinable at its destruction would terminate the program.
        bare.stop();
        bare_listener.join();
    }
    // Stands before api, which keeps using it by reference, and so is destroyed after it.
    HttpHandlerRegistry registry;
    LocalHttpServer api{registry, std::make_shared<spdlog::logger>(
                                      "http_server_thread", std::make_shared<spdlog::sinks::null_sink_mt>())};
    httplib::Server bare;
    std::thread bare_listener;
};

// Built on the first call and shared by the benchmarks of the run. That call falls outside the
// measured time in each of them.
Servers& servers() {
    static Servers instance;
    return instance;
}

// A Result without a response, as after a refused connection or a timeout, tests false, so the
// status is read only when there is one.
bool answered(const httplib::Result& reply) {
    return reply && reply->status == 200;
}

void BM_GetOneClient(benchmark::State& state) {
    httplib::Client client("127.0.0.1", servers().api.port());
    client.set_keep_alive(true);
    int64_t failed = 0;
    for (auto _ : state) {
        if (!answered(client.Get(path))) ++failed;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_GetOneClient)->Unit(benchmark::kMicrosecond);

// What 16 keep-alive clients of 200 gets each achieved against one server.
struct Load {
    // The sorting is done by sixteen_clients; percentile relies on it.
    std::vector<double> latencies_us;  // of the answered requests, sorted
    int failed = 0;
    double seconds = 0;

    double per_second() const { return seconds > 0 ? double(latencies_us.size()) / seconds : 0; }
    // Takes p from 0 to 99, as 100 would index one past the end. With 3200 latencies, p = 99 gives
    // index 3200 * 99 / 100 = 3168.
    double percentile(int p) const {
        return latencies_us.empty() ? 0 : latencies_us[latencies_us.size() * static_cast<size_t>(p) / 100];
    }
};

Load sixteen_clients(int port) {
    constexpr int clients = 16;
    constexpr int per_client = 200;
    Load load;
    std::mutex lock;
    // Taken before the threads start, so seconds also covers their creation and their connecting,
    // alike for both servers.
    auto begin = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            // Each thread gathers its own figures and takes the lock once at the end, so that
            // clients don't wait for each other between requests.
            std::vector<double> own;
            own.reserve(per_client);
            int own_failed = 0;
            for (int i = 0; i < per_client; ++i) {
                auto start = std::chrono::steady_clock::now();
                if (!answered(client.Get(path))) {
                    ++own_failed;
                    continue;
                }
                own.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            std::lock_guard guard(lock);
            load.latencies_us.insert(load.latencies_us.end(), own.begin(), own.end());
            load.failed += own_failed;
        });
    }
    // The threads write to load and lock by reference, so all must have ended before load is read
    // or returned.
    for (auto& thread : threads) thread.join();
    load.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::sort(load.latencies_us.begin(), load.latencies_us.end());
    return load;
}

void BM_GetSixteenClients(benchmark::State& state) {
    int failed = 0;
    int bare_failed = 0;
    double rate = 0;
    double bare_rate = 0;
    for (auto _ : state) {
        Load api = sixteen_clients(servers().api.port());
        Load bare = sixteen_clients(bare_port);
        // Only the API's load counts as the round's time; the baseline's run shows up in the
        // counters alone.
        state.SetIterationTime(api.seconds);
        failed += api.failed;
        bare_failed += bare.failed;
        rate += api.per_second();
        bare_rate += bare.per_second();
        // Assigned anew in each round, so the percentiles reported are those of the last round,
        // while the rates below are means over the rounds.
        state.counters["p99_us"] = api.percentile(99);
        state.counters["p50_us"] = api.percentile(50);
        state.counters["bare_p99_us"] = bare.percentile(99);
    }
    auto rounds = static_cast<double>(state.iterations());
    state.counters["requests_per_s"] = rate / rounds;
    state.counters["bare_requests_per_s"] = bare_rate / rounds;
    state.counters["ratio_to_bare"] = bare_rate > 0 ? rate / bare_rate : 0;
    state.counters["failed"] = failed;
    state.counters["bare_failed"] = bare_failed;
}
BENCHMARK(BM_GetSixteenClients)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Each round opens fresh slow connections, as the server closes idle ones after a second.
void BM_GetBesideSlowClients(benchmark::State& state) {
    int64_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // These 108 connections can each hold a server thread and still leave some of the 128 in
        // kThreadLimit for the measured get.
        auto slow = std::make_unique<SlowClients>(servers().api.port(), 8, 100);
        // Time for the server to take the slow connections in, well short of the second after
        // which it closes idle ones.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        httplib::Client client("127.0.0.1", servers().api.port());
        // Long enough that a get held up by the slow clients is measured as a slow one instead of
        // ending early as a failure.
        client.set_read_timeout(std::chrono::seconds(20));
        state.ResumeTiming();
        if (!answered(client.Get(path))) ++failed;
        state.PauseTiming();
        // Closing the slow connections happens while the timer is paused, so the figure holds just
        // the get with its connect.
        slow.reset();
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_GetBesideSlowClients)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
