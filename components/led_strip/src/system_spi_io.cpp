/*
 * Hands the SPI device calls to the operating system with their results unchanged, through one
 * shared object; open() adds O_CLOEXEC so that programs started by exec do not inherit the
 * descriptor.
 */
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "led_strip/ispi_io.h"

namespace {

class SystemSpiIo : public ISpiIo {
  public:
    int open(const std::string& path, int flags) override { return ::open(path.c_str(), flags | O_CLOEXEC); }
    int ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg); }
    int close(int fd) override { return ::close(fd); }
};

}  // namespace

std::shared_ptr<ISpiIo> system_spi_io() {
    static const auto io = std::make_shared<SystemSpiIo>();
    return io;
}
