// The agent on the host PC: sends a host-info frame (a typed "KVM" frame with its CRC-32, carrying the host's
// CPU, GPU and memory loads as JSON) to lumeno on 127.0.0.1:65502 once a second, and prints the first answer
// it gets. (lumeno's link keeps the last datagram of each second: one frame a second is what it reads.)
// Runs until SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "hostinfo/crc32.h"

namespace {

std::atomic<bool> stopping{false};

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// "KVM", the version byte, the header's numbers (the payload length last), the payload and its CRC-32.
std::vector<uint8_t> frame(uint8_t version, const std::vector<uint32_t>& header, const std::string& payload) {
    std::vector<uint8_t> bytes = {'K', 'V', 'M', version};
    for (uint32_t value : header) put_be32(bytes, value);
    put_be32(bytes, static_cast<uint32_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    put_be32(bytes,
             crc32_compute(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), crc32_iso_hdlc));
    return bytes;
}

// The host's loads in hundredths of a per cent, moving a little every second.
std::vector<uint8_t> typed_frame(unsigned sequence) {
    const std::string payload = "{\"cpu_usage\":" + std::to_string(1500 + sequence * 730 % 5000) +
                                ",\"gpu_usage\":" + std::to_string(3000 + sequence * 310 % 2000) +
                                ",\"mem_usage\":" + std::to_string(4200 + sequence % 5 * 40) + "}";
    return frame(0x10, {1}, payload);
}

}  // namespace

int main() {
    std::signal(SIGTERM, [](int) { stopping = true; });
    std::signal(SIGINT, [](int) { stopping = true; });
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("host agent: socket");
        return 1;
    }
    timeval wait{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in lumeno{};
    lumeno.sin_family = AF_INET;
    lumeno.sin_port = htons(65502);
    lumeno.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = false;
    // One frame a second whatever the answers: an agent that sent again on each answer would keep
    // lumeno's link busy without pause.
    auto next = std::chrono::steady_clock::now();
    for (unsigned sequence = 0; !stopping; ++sequence) {
        next += std::chrono::seconds(1);
        const auto bytes = typed_frame(sequence);
        (void)sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&lumeno),
                     sizeof lumeno);
        char answer[16];
        const ssize_t got = recv(fd, answer, sizeof answer, 0);
        if (got > 0 && !answered) {
            std::printf("host agent: lumeno answers \"%.*s\"\n", static_cast<int>(got), answer);
            std::fflush(stdout);
            answered = true;
        }
        std::this_thread::sleep_until(next);
    }
    close(fd);
    return 0;
}
