#pragma once

#include <memory>
#include <string>

// The system calls of a spidev node, so that a strip can be driven where there is no SPI controller.
// Each answers as the system call does (-1 with errno set on failure).
class ISpiIo {
  public:
    virtual ~ISpiIo() = default;

    virtual int open(const std::string& path, int flags) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual int close(int fd) = 0;
};

// The kernel's.
std::shared_ptr<ISpiIo> system_spi_io();
