#pragma once

#include <array>
#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "hostinfo/ihi_comm_channel.h"

// The host-info link's UDP transport: receives the host agent's datagrams on a port of every IPv4
// interface, keeps the newest one (at most 512 bytes) and answers each non-empty datagram with "HB" to
// its sender. The I/O runs on the channel's own thread from init() until stop() or destruction.
class HIUDPCommChannel : public IHICommChannel {
  public:
    static constexpr std::size_t receive_size = 512;

    // Opens the socket, allows address reuse and binds 0.0.0.0:port. Throws asio::system_error naming
    // the step that failed ("open", "set_option" or "bind").
    explicit HIUDPCommChannel(uint16_t port);
    // Stops and joins the thread and closes the socket; never throws.
    ~HIUDPCommChannel() override;

    HIUDPCommChannel(const HIUDPCommChannel&) = delete;
    HIUDPCommChannel& operator=(const HIUDPCommChannel&) = delete;

    // "UDP-CC".
    std::string_view name() const override;
    // Arms the first receive and starts the thread; a second call does nothing. Always success.
    Result<void, std::string> init() override;
    // Stops and joins the thread, then closes the socket. Throws asio::system_error "close" when the
    // close fails (the socket counts as closed all the same). Not to be called from the channel's thread.
    void stop() override;
    Result<HICommData, HIReceiveError> take_received() override;

  private:
    void arm_receive();
    void on_received(const std::error_code& error, std::size_t size);
    std::error_code shut_down() noexcept;

    uint16_t port_;
    asio::io_context io_;
    asio::ip::udp::socket socket_;
    asio::steady_timer retry_timer_;
    asio::ip::udp::endpoint sender_;
    std::array<uint8_t, receive_size> rx_buffer_{};
    std::jthread thread_;

    std::mutex mutex_;
    std::vector<uint8_t> received_;
    std::any meta_;
    bool has_new_ = false;
};
