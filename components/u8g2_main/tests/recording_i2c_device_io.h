#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "u8g2_main/ii2c_device_io.h"

// Bus device calls as one line each ("open <path>", "slave <fd> 0x3c", "read <fd>", "write 0x3c: 00 ae",
// "close <fd>"), with failures on demand. Descriptors count up from 10. Without a list of present
// devices every path opens and every address answers; with one, only those listed do.
class RecordingI2CDeviceIo : public II2CDeviceIo {
  public:
    explicit RecordingI2CDeviceIo(std::vector<std::string>& journal) : journal_(journal) {}

    std::expected<int, std::error_code> open_device(const std::string& path) override {
        journal_.push_back("open " + path);
        if (open_error) return std::unexpected(*open_error);
        if (present && !buses_present().contains(path))
            return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
        paths_[next_fd_] = path;
        return next_fd_++;
    }

    std::error_code select_slave(int fd, int address) override {
        journal_.push_back(fmt::format("slave {} 0x{:x}", fd, address));
        slaves_[fd] = address;
        return slave_error.value_or(std::error_code{});
    }

    std::expected<uint8_t, std::error_code> read_byte(int fd) override {
        journal_.push_back(fmt::format("read {}", fd));
        if (present && !present->contains({paths_[fd], slaves_[fd]}))
            return std::unexpected(std::make_error_code(std::errc::no_such_device_or_address));
        return uint8_t{0};
    }

    std::error_code transfer(int fd, i2c_rdwr_ioctl_data& messages) override {
        for (unsigned m = 0; m < messages.nmsgs; ++m) {
            const i2c_msg& message = messages.msgs[m];
            std::string line = fmt::format("write{} {} 0x{:x}/{}:", messages.nmsgs == 1 ? "" : "+", fd,
                                           message.addr, message.flags);
            for (unsigned i = 0; i < message.len; ++i) line += fmt::format(" {:02x}", message.buf[i]);
            journal_.push_back(line);
        }
        if (on_transfer) on_transfer();
        return transfer_error.value_or(std::error_code{});
    }

    void close_device(int fd) override { journal_.push_back(fmt::format("close {}", fd)); }

    std::optional<std::error_code> open_error;
    std::optional<std::error_code> slave_error;
    std::optional<std::error_code> transfer_error;
    // The devices that answer, as {bus device path, address}.
    std::optional<std::set<std::pair<std::string, int>>> present;
    // Runs after every transfer (a test's clock moves on in it).
    std::function<void()> on_transfer;

  private:
    std::set<std::string> buses_present() const {
        std::set<std::string> paths;
        for (const auto& device : *present) paths.insert(device.first);
        return paths;
    }

    std::vector<std::string>& journal_;
    std::map<int, std::string> paths_;
    std::map<int, int> slaves_;
    int next_fd_ = 10;
};
