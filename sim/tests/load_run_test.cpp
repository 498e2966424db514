#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "hostinfo/crc32.h"
#include "run_figures.h"
#include "simulator_run.h"
#include "simulator_test.h"
#include "slow_clients.h"

namespace {

class LoadRunTest : public SimulatorTest {};

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int api_port = 65501;
constexpr int host_info_port = 65502;

// What one keep-alive client saw: its requests, the failed ones (no answer, or not 200) and the slowest.
struct ClientTally {
    long requests = 0;
    long failed = 0;
    Clock::duration slowest{};
};

ClientTally keep_asking(Clock::time_point until) {
    ClientTally tally;
    httplib::Client api("127.0.0.1", api_port);
    api.set_keep_alive(true);
    api.set_connection_timeout(2);
    api.set_read_timeout(2);
    for (long n = 0; Clock::now() < until; ++n) {
        const auto sent = Clock::now();
        auto reply = n % 4 == 3 ? api.Get("/api/usbscreen/get") : api.Get("/api/ledstrip/get");
        tally.slowest = std::max(tally.slowest, Clock::now() - sent);
        ++tally.requests;
        if (!reply || reply->status != 200) ++tally.failed;
    }
    return tally;
}

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A typed host-info frame as the host's agent sends it: "KVM", version 0x10, type 1, the payload's length,
// the JSON payload and its CRC-32.
std::vector<uint8_t> host_info_frame(unsigned sequence) {
    const std::string payload = "{\"cpu_usage\":" + std::to_string(1000 + sequence % 9000) +
                                ",\"gpu_usage\":2500,\"mem_usage\":4100}";
    std::vector<uint8_t> bytes = {'K', 'V', 'M', 0x10};
    put_be32(bytes, 1);
    put_be32(bytes, static_cast<uint32_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    put_be32(bytes,
             crc32_compute(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), crc32_iso_hdlc));
    return bytes;
}

// Sends the frames one every 10 ms, each once its answer came; answers how many were answered "HB"
// within a second.
int host_info_burst(int frames) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    timeval wait{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in lumeno{};
    lumeno.sin_family = AF_INET;
    lumeno.sin_port = htons(host_info_port);
    lumeno.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int answered = 0;
    for (int n = 0; n < frames; ++n) {
        const auto bytes = host_info_frame(static_cast<unsigned>(n));
        (void)sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&lumeno),
                     sizeof lumeno);
        char answer[16];
        const ssize_t got = recv(fd, answer, sizeof answer, 0);
        if (got == 2 && std::string(answer, 2) == "HB") ++answered;
        std::this_thread::sleep_for(10ms);
    }
    close(fd);
    return answered;
}

// The local API under 16 keep-alive clients while the LCD UI runs, 8 slow clients hold connections
// (trickling a request header or idle) and a paced burst of host-info frames comes in: every request is
// answered 200 within 2 s, every frame with "HB", and lumeno's memory and descriptors stay flat. The UI
// loop keeps stepping meanwhile, more than 5 steps a second (its step times are printed).
TEST_F(LoadRunTest, TheLocalApiAnswersEveryClientWhileTheUiRunsAndLumenoStaysFlat) {
    setenv("VORMAND_SIM_IDLE", "0", 1);
    // AddressSanitizer holds freed memory back for a while (256 MB by default): a little, so that lumeno's
    // memory shows what it keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS",
           ((asan != nullptr ? std::string(asan) + ":" : "") + "quarantine_size_mb=4").c_str(), 1);
    const auto seconds = run_figures::short_or_long(10s, 300s);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    httplib::Client probe("127.0.0.1", api_port);
    probe.set_connection_timeout(1);
    ASSERT_TRUE(SimulatorRun::wait_for(
        [&] { return probe.Get("/api/ledstrip/get") != nullptr && SimulatorRun::ui_loop_steps() > 0; }, 60s))
        << run.output();
    const auto lumeno = run.processes("lumeno");
    ASSERT_EQ(lumeno.size(), 1U) << run.output();

    SlowClients slow(api_port, 4, 4);
    EXPECT_EQ(slow.connected(), 8);
    const auto until = Clock::now() + seconds;
    std::vector<ClientTally> tallies(16);
    std::vector<std::thread> clients;
    for (auto& tally : tallies) clients.emplace_back([&tally, until] { tally = keep_asking(until); });
    std::atomic<int> answered{0};
    constexpr int frames = 200;
    std::thread agent([&] { answered = host_info_burst(frames); });

    // Measured once every client is connected and the server's threads are there, and in the long form once
    // the sanitizers' allocator has grown to its size under this load, which takes it a minute or two (the
    // plain build's lumeno is flat within seconds).
    std::this_thread::sleep_for(run_figures::short_or_long(2s, 100s));
    const long memory_start = run_figures::resident_kib(lumeno[0]);
    const long descriptors_start = run_figures::open_descriptors(lumeno[0]);
    const std::size_t steps_start = SimulatorRun::ui_loop_steps();
    const auto measured_from = Clock::now();
    std::this_thread::sleep_until(until - 500ms);
    const long memory_end = run_figures::resident_kib(lumeno[0]);
    const long descriptors_end = run_figures::open_descriptors(lumeno[0]);
    const bool kept_stepping = run_figures::ui_kept_stepping(steps_start, measured_from);
    for (auto& client : clients) client.join();
    agent.join();

    long requests = 0;
    long failed = 0;
    Clock::duration slowest{};
    for (const auto& tally : tallies) {
        requests += tally.requests;
        failed += tally.failed;
        slowest = std::max(slowest, tally.slowest);
    }
    const auto slowest_ms = std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count();
    std::printf("figure: local API under load: %ld requests from 16 clients in %lld s, slowest %lld ms\n",
                requests, static_cast<long long>(seconds.count()), static_cast<long long>(slowest_ms));
    std::printf("figure: lumeno's memory %ld KiB -> %ld KiB, descriptors %ld -> %ld\n", memory_start,
                memory_end, descriptors_start, descriptors_end);
    std::printf("%s\n", run_figures::ui_loop_figure("under API load", steps_start).c_str());
    EXPECT_EQ(failed, 0) << requests << " requests";
    EXPECT_GT(requests, 16 * seconds.count());
    EXPECT_EQ(answered, frames);
    ASSERT_GT(memory_start, 0);
    // A leak of a few bytes a request grows far past this.
    EXPECT_LT(memory_end, memory_start + std::max(16L * 1024, memory_start / 5));
    EXPECT_LE(descriptors_end, descriptors_start + 4);
    EXPECT_TRUE(kept_stepping) << "the UI stood still";

    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
}

}  // namespace
