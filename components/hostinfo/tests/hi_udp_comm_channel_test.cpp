/*
 * Drives the UDP channel with real sockets on the loopback interface. An Agent sends datagrams to
 * the channel's port and waits for the HB reply. The channel stores a datagram before it answers,
 * so once the reply is in, take_received has the data and the test needs no sleep. Other cases
 * look at the process's descriptors, threads and CPU time, or swap or close the channel's
 * descriptor to force errors.
 */
#include "hostinfo/hi_udp_comm_channel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <asio/system_error.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "frame_bytes.h"
#include "hostinfo/hi_hub.h"
#include "hostinfo/hi_udp_protocol_handler.h"
#include "test_support/eventually.h"
#include "test_support/new_process.h"

namespace {

using namespace std::chrono_literals;
using frame_bytes::bytes;

constexpr uint16_t port = 65502;

// The port and address fields are in network byte order, hence htons and htonl.
sockaddr_in loopback(uint16_t at) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(at);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The host agent's side: a socket on its own port that sends to the channel and reads the replies.
class Agent {
  public:
    Agent() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        // Port 0 lets the kernel pick a free port, so an agent does not collide with the channel.
        auto address = loopback(0);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~Agent() { close(fd_); }

    // A failed ASSERT leaves only this method; the calling test records the failure and carries
    // on.
    void send(const std::vector<uint8_t>& datagram) const {
        auto to = loopback(port);
        ASSERT_EQ(
            sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(datagram.size()));
    }

    // The next datagram sent to this agent's port, and who sent it.
    std::optional<std::pair<std::string, uint16_t>> receive(std::chrono::milliseconds timeout) const {
        // Splits the timeout into seconds and microseconds: 200 ms becomes 0 and 200000. A timeout
        // of 0 would wait without limit, so pass at least 1 ms.
        timeval limit{static_cast<time_t>(timeout.count() / 1000),
                      static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char buffer[64];
        sockaddr_in from{};
        socklen_t from_size = sizeof from;
        const auto n =
            recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &from_size);
        // A timeout and any other receive error both count as no datagram; an empty datagram would
        // come back as an empty string.
        if (n < 0) return std::nullopt;
        return std::pair{std::string(buffer, static_cast<std::size_t>(n)), ntohs(from.sin_port)};
    }

  private:
    int fd_;
};

// The descriptor of the socket bound to the channel's port.
int channel_socket() {
    // Asks each open descriptor for its local address; descriptors that are not sockets fail the
    // call and are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in address{};
        socklen_t size = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port) {
            return fd;
        }
    }
    return -1;
}

using test_support::thread_count;

// Binds without address reuse, so a socket still on the port makes this fail even if that socket
// allowed reuse.
bool port_is_free() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    auto address = loopback(port);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// Covers all threads of the process, so a spinning channel thread shows up while the test thread
// sleeps.
std::chrono::nanoseconds process_cpu_time() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST(HIUDPCommChannel, AnswersHBToTheSenderAndHandsTheDatagramOverOnce) {
    HIUDPCommChannel channel(port);
    EXPECT_EQ(channel.name(), "UDP-CC");
    ASSERT_TRUE(channel.init());
    // The second call finds the thread running and returns success without arming another receive.
    EXPECT_TRUE(channel.init());
    EXPECT_EQ(channel.take_received().error(), HIReceiveError::nothing_new);

    Agent agent;
    agent.send(bytes("abc"));
    const auto reply = agent.receive(5s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->first, "HB");
    EXPECT_EQ(reply->second, port);

    const auto taken = channel.take_received();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->data, bytes("abc"));
    EXPECT_FALSE(taken->meta.has_value());
    // The channel still holds the bytes, but the first take cleared its new-data flag.
    EXPECT_EQ(channel.take_received().error(), HIReceiveError::nothing_new);
}

TEST(HIUDPCommChannel, KeepsTheNewestDatagramCutTo512Bytes) {
    HIUDPCommChannel channel(port);
    ASSERT_TRUE(channel.init());
    Agent agent;
    // Longer than the 512-byte receive buffer, so the last 88 bytes are dropped.
    const std::vector<uint8_t> long_datagram(600, 0x42);
    for (const auto& datagram : {bytes("first"), bytes("second"), long_datagram}) agent.send(datagram);
    // Three replies mean all three datagrams have been handled, so the long one is the newest by
    // the time it is taken.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(agent.receive(5s)) << i;

    const auto taken = channel.take_received();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->data, std::vector<uint8_t>(512, 0x42));
}

TEST(HIUDPCommChannel, EmptyDatagramGetsNoReplyAndKeepsTheLastData) {
    HIUDPCommChannel channel(port);
    ASSERT_TRUE(channel.init());
    Agent agent;
    agent.send(bytes("kept"));
    ASSERT_TRUE(agent.receive(5s));
    // A size of 0 skips both storing and answering, but the channel must still arm the next
    // receive, which the exchange with "x" proves.
    agent.send({});
    EXPECT_FALSE(agent.receive(200ms)) << "no reply to an empty datagram";
    const auto kept = channel.take_received();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->data, bytes("kept"));
    agent.send(bytes("x"));
    ASSERT_TRUE(agent.receive(5s));
    EXPECT_FALSE(agent.receive(200ms)) << "one reply per non-empty datagram";
    const auto taken = channel.take_received();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->data, bytes("x"));
}

TEST(HIUDPCommChannel, DatagramsBeforeInitAreReadOnceItRuns) {
    HIUDPCommChannel channel(port);
    Agent agent;
    // The constructor has already bound the port, so the kernel queues the datagram until init
    // arms the first receive.
    agent.send(bytes("early"));
    EXPECT_FALSE(agent.receive(100ms));
    ASSERT_TRUE(channel.init());
    ASSERT_TRUE(agent.receive(5s));
    EXPECT_EQ(channel.take_received()->data, bytes("early"));
}

TEST(HIUDPCommChannel, APortTakenWithoutAddressReuseFailsAtBind) {
    // Linux shares a UDP port only when both sockets allow address reuse. This one does not, so
    // the channel's own option does not help.
    const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    try {
        HIUDPCommChannel channel(port);
        ADD_FAILURE() << "bound a taken port";
    } catch (const asio::system_error& e) {
        EXPECT_EQ(e.code(), asio::error::address_in_use);
        // The exception's text starts with the step name that the constructor passed to it.
        EXPECT_TRUE(std::string(e.what()).starts_with("bind")) << e.what();
    }
    close(holder);
}

// A program lumeno starts must not inherit the port.
TEST(HIUDPCommChannel, TheSocketIsClosedOnExec) {
    HIUDPCommChannel channel(port);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
            bound.sin_family != AF_INET || ntohs(bound.sin_port) != port)
            continue;
        ++found;
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
    // Without this count the test would also pass if the loop had found no socket to check.
    EXPECT_EQ(found, 1);
}

TEST(HIUDPCommChannel, DestructionJoinsTheThreadAndFreesThePort) {
    // Counted before a channel exists. The idle channel is destroyed without init, which covers
    // shutting down with no thread to join.
    const auto threads_before = thread_count();
    { HIUDPCommChannel idle(port); }
    {
        HIUDPCommChannel channel(port);
        ASSERT_TRUE(channel.init());
        EXPECT_EQ(thread_count(), threads_before + 1);
        Agent agent;
        agent.send(bytes("abc"));
        ASSERT_TRUE(agent.receive(5s));
    }
    EXPECT_TRUE(port_is_free());
    // The kernel lists a joined thread for a moment longer.
    EXPECT_TRUE(test_support::eventually([&] { return thread_count() == threads_before; }))
        << thread_count() << " threads, " << threads_before << " before";
}

TEST(HIUDPCommChannel, AFailingCloseThrowsFromStopButNeverFromTheDestructor) {
    auto channel = std::make_unique<HIUDPCommChannel>(port);
    ASSERT_TRUE(channel->init());
    const int fd = channel_socket();
    ASSERT_GE(fd, 0);
    // The channel does not notice this and still regards its socket as open, so its own close
    // fails later.
    ASSERT_EQ(close(fd), 0);
    try {
        channel->stop();
        ADD_FAILURE() << "stop hid the failed close";
    } catch (const asio::system_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("close")) << e.what();
    }
    // The thread is joined and the socket counts as closed after the failed attempt, so nothing is
    // left that could fail.
    EXPECT_NO_THROW(channel->stop());
    channel.reset();

    auto second = std::make_unique<HIUDPCommChannel>(port);
    ASSERT_TRUE(second->init());
    // The same broken state, but now the destructor meets it and discards the error; an exception
    // leaving a destructor would end the process.
    ASSERT_EQ(close(channel_socket()), 0);
    second.reset();
}

TEST(HIUDPCommChannel, APersistentReceiveErrorDoesNotSpin) {
    HIUDPCommChannel channel(port);
    ASSERT_TRUE(channel.init());
    // Keep the bound socket alive under a second descriptor and put a socket that fails every receive
    // (an unconnected stream socket) in its place; a datagram then wakes the pending receive.
    const int fd = channel_socket();
    ASSERT_GE(fd, 0);
    const int bound = dup(fd);
    const int failing = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The descriptor keeps its number, so the channel goes on using it but now reaches the stream
    // socket.
    ASSERT_GE(dup2(failing, fd), 0);
    close(failing);
    Agent agent;
    agent.send(bytes("wake"));

    // Lets the first failure pass before measuring. With a retry every 100 ms, about five fall
    // into the 500 ms window and cost little, while a loop without the delay would keep a core
    // busy for most of it and exceed the 100 ms limit.
    std::this_thread::sleep_for(50ms);
    const auto cpu_before = process_cpu_time();
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(process_cpu_time() - cpu_before, 100ms);
    close(bound);
}

TEST(HIUDPCommChannel, ADatagramReachesTheHandlersAtTheNextHubPoll) {
    test_support::in_new_process([] {
        auto& hub = HIHub::instance();
        auto handler = std::make_shared<HIUDPProtocolHandler>();
        ASSERT_TRUE(hub.add_handler(handler));
        // Registration calls init, so the channel is already receiving when the agent sends.
        ASSERT_TRUE(hub.add_channel(std::make_shared<HIUDPCommChannel>(port)));

        Agent agent;
        const auto frame = frame_bytes::typed(1, bytes(R"({"cpu_usage": 5})"));
        agent.send(frame);
        ASSERT_TRUE(agent.receive(5s));
        // The reply shows that the channel has the datagram, yet the handler is still empty
        // because frames are decoded only during poll.
        EXPECT_TRUE(handler->last_frame().payload.empty());
        hub.poll();
        EXPECT_EQ(handler->last_frame().type, 1u);
        EXPECT_EQ(handler->last_frame().payload, bytes(R"({"cpu_usage": 5})"));
    });
}

}  // namespace
