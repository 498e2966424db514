#pragma once

#include "monitor/igpio_line.h"

// An input line requested with the GPIO character device's line-handle ioctls.
class GpioHandleLine : public IGpioLine {
  public:
    // Opens the chip read-only, requests the line as input and reads it once to prove the handle.
    static GpioLineResult open(int chip, int line, const char* consumer);

    ~GpioHandleLine() override;
    GpioHandleLine(const GpioHandleLine&) = delete;
    GpioHandleLine& operator=(const GpioHandleLine&) = delete;

    // The first value byte, taken as 0 or 1.
    std::optional<int> read() override;

  private:
    GpioHandleLine(int chip_fd, int handle_fd);

    int chip_fd_;
    int handle_fd_;
};
