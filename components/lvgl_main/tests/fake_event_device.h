#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "test_support/sandbox.h"

// A FIFO standing for an event device: the manager reads it, the test writes events into it.
class FakeDevice {
  public:
    explicit FakeDevice(const std::string& name) : path_(test_support::in_root("/dev/input/" + name)) {
        std::filesystem::create_directories(path_.parent_path());
        ::mkfifo(path_.c_str(), 0600);
    }
    ~FakeDevice() {
        if (writer_ >= 0) ::close(writer_);
    }
    std::string path() const { return path_.string(); }
    // Opens the writing end; the manager's reading end must be open already.
    void connect() { writer_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK); }
    void send(std::uint16_t type, std::uint16_t code, std::int32_t value) {
        input_event event{};
        event.type = type;
        event.code = code;
        event.value = value;
        ASSERT_EQ(::write(writer_, &event, sizeof event), static_cast<ssize_t>(sizeof event));
    }

  private:
    std::filesystem::path path_;
    int writer_ = -1;
};
