#include "hostinfo/hi_udp_comm_channel.h"

#include <fcntl.h>

#include <asio/buffer.hpp>
#include <asio/ip/address_v4.hpp>
#include <asio/socket_base.hpp>
#include <asio/system_error.hpp>
#include <chrono>

namespace {

// What the host agent sees as proof that the appliance listens. Constant data, so a datagram handled
// while the program's statics are destroyed at exit still has it.
constexpr char heartbeat[] = {'H', 'B'};

// A receive error that persists would otherwise re-arm at full speed and spin a core.
constexpr auto receive_retry_delay = std::chrono::milliseconds(100);

void throw_on(const std::error_code& error, const char* step) {
    if (error) throw asio::system_error(error, step);
}

}  // namespace

HIUDPCommChannel::HIUDPCommChannel(uint16_t port) : port_(port), socket_(io_), retry_timer_(io_) {
    std::error_code error;
    socket_.open(asio::ip::udp::v4(), error);
    throw_on(error, "open");
    // A program lumeno starts must not take the datagrams or keep the port after lumeno ends.
    if (::fcntl(socket_.native_handle(), F_SETFD, FD_CLOEXEC) != 0)
        throw_on(std::error_code(errno, std::system_category()), "fcntl");
    socket_.set_option(asio::socket_base::reuse_address(true), error);
    throw_on(error, "set_option");
    socket_.bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), port_), error);
    throw_on(error, "bind");
}

HIUDPCommChannel::~HIUDPCommChannel() {
    shut_down();
}

std::string_view HIUDPCommChannel::name() const {
    return "UDP-CC";
}

Result<void, std::string> HIUDPCommChannel::init() {
    if (thread_.joinable()) return {};
    arm_receive();
    thread_ = std::jthread([this](std::stop_token token) {
        std::stop_callback on_stop(token, [this] { io_.stop(); });
        try {
            io_.run();
        } catch (...) {
            // A failing handler ends the link, never the program.
        }
    });
    return {};
}

void HIUDPCommChannel::stop() {
    throw_on(shut_down(), "close");
}

Result<HICommData, HIReceiveError> HIUDPCommChannel::take_received() {
    std::lock_guard lock(mutex_);
    if (!has_new_) return std::unexpected(HIReceiveError::nothing_new);
    has_new_ = false;
    return HICommData{received_, meta_};
}

void HIUDPCommChannel::arm_receive() {
    socket_.async_receive_from(
        asio::buffer(rx_buffer_), sender_,
        [this](const std::error_code& error, std::size_t size) { on_received(error, size); });
}

void HIUDPCommChannel::on_received(const std::error_code& error, std::size_t size) {
    // The socket was closed: nothing more to receive.
    if (error == asio::error::operation_aborted || error == asio::error::bad_descriptor) return;
    if (error) {
        retry_timer_.expires_after(receive_retry_delay);
        retry_timer_.async_wait([this](const std::error_code& timer_error) {
            if (!timer_error) arm_receive();
        });
        return;
    }
    if (size > 0) {
        {
            std::lock_guard lock(mutex_);
            received_.assign(rx_buffer_.begin(), rx_buffer_.begin() + static_cast<std::ptrdiff_t>(size));
            has_new_ = true;
        }
        socket_.async_send_to(asio::buffer(heartbeat), sender_, [](const std::error_code&, std::size_t) {});
    }
    arm_receive();
}

std::error_code HIUDPCommChannel::shut_down() noexcept {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    std::error_code error;
    if (socket_.is_open()) socket_.close(error);
    return error;
}
