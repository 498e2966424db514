#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "u8g2_main/ii2c_device_io.h"

// Bus device calls as one line each ("open <path>", "slave <fd> 0x3c", "write 0x3c: 00 ae", "close <fd>"),
// with failures on demand. Descriptors count up from 10.
class RecordingI2CDeviceIo : public II2CDeviceIo {
  public:
    explicit RecordingI2CDeviceIo(std::vector<std::string>& journal) : journal_(journal) {}

    std::expected<int, std::error_code> open_device(const std::string& path) override {
        journal_.push_back("open " + path);
        if (open_error) return std::unexpected(*open_error);
        return next_fd_++;
    }

    std::error_code select_slave(int fd, int address) override {
        journal_.push_back(fmt::format("slave {} 0x{:x}", fd, address));
        return slave_error.value_or(std::error_code{});
    }

    std::error_code transfer(int fd, i2c_rdwr_ioctl_data& messages) override {
        for (unsigned m = 0; m < messages.nmsgs; ++m) {
            const i2c_msg& message = messages.msgs[m];
            std::string line = fmt::format("write{} {} 0x{:x}/{}:", messages.nmsgs == 1 ? "" : "+", fd,
                                           message.addr, message.flags);
            for (unsigned i = 0; i < message.len; ++i) line += fmt::format(" {:02x}", message.buf[i]);
            journal_.push_back(line);
        }
        return transfer_error.value_or(std::error_code{});
    }

    void close_device(int fd) override { journal_.push_back(fmt::format("close {}", fd)); }

    std::optional<std::error_code> open_error;
    std::optional<std::error_code> slave_error;
    std::optional<std::error_code> transfer_error;

  private:
    std::vector<std::string>& journal_;
    int next_fd_ = 10;
};
