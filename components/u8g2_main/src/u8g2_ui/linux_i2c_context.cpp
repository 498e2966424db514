/*
 * Carries u8g2's byte messages to a display on a Linux I2C bus. The library calls two static
 * callbacks; the byte callback finds its context through the u8x8 user pointer, so that pointer
 * must be set before the display is initialised. A transfer is gathered in a buffer between the
 * start and end messages and goes out as one I2C message. The device is opened by the init
 * message, not by the constructor, and closed by the destructor.
 */
#include "u8g2_main/linux_i2c_context.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "tools/fixed_path.h"
#include "u8g2_main/linux_i2c_device_io.h"

namespace {

// The byte callback answers 1 for success, so an error whose low byte is 1 (EPERM) is turned into
// 0. Others keep their low byte: ENXIO, 6 on Linux, is answered as 6.
uint8_t failure_answer(std::error_code error) {
    const auto low = static_cast<uint8_t>(error.value() & 0xff);
    return low == 1 ? 0 : low;
}

// Sleeps the whole time, going on with the rest after a signal.
void sleep_for(std::chrono::nanoseconds duration) {
    // nanosleep wants less than a full second in tv_nsec, hence the split: 255 ms becomes 0 s and
    // 255,000,000 ns.
    timespec request{};
    request.tv_sec = static_cast<time_t>(duration.count() / 1'000'000'000);
    request.tv_nsec = static_cast<long>(duration.count() % 1'000'000'000);
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

}  // namespace

LinuxI2CContext::LinuxI2CContext(int display_address, int bus_number, II2CDeviceIo& io)
    : address(display_address), bus(bus_number), io_(&io) {}

// The descriptor is left out on purpose of ownership: two contexts holding the same one would both
// close it. A copy has to be initialised through the byte callback to get its own.
LinuxI2CContext::LinuxI2CContext(const LinuxI2CContext& other)
    : address(other.address), bus(other.bus), io_(other.io_) {}

LinuxI2CContext::~LinuxI2CContext() {
    if (fd >= 0) io_->close_device(fd);
}

II2CDeviceIo& LinuxI2CContext::default_io() {
    return LinuxI2CDeviceIo::instance();
}

uint8_t LinuxI2CContext::byte_callback(u8x8_t* u8x8, uint8_t msg, uint8_t arg_int, void* arg_ptr) {
    auto* context = u8x8 != nullptr ? static_cast<LinuxI2CContext*>(u8x8_GetUserPtr(u8x8)) : nullptr;
    if (context == nullptr) return 0;
    switch (msg) {
        case U8X8_MSG_BYTE_INIT:
            return context->open_device();
        case U8X8_MSG_BYTE_SEND:
            // A null pointer adds nothing, yet the message still counts as handled.
            if (arg_ptr != nullptr) context->append(static_cast<const uint8_t*>(arg_ptr), arg_int);
            return 1;
        case U8X8_MSG_BYTE_START_TRANSFER:
            context->buffer.fill(0);
            context->count = 0;
            return 1;
        case U8X8_MSG_BYTE_END_TRANSFER:
            return context->send();
        case U8X8_MSG_BYTE_SET_DC:
            // I2C carries command or data in the control byte.
            return 1;
        default:
            return 0;
    }
}

uint8_t LinuxI2CContext::gpio_and_delay_callback(u8x8_t*, uint8_t msg, uint8_t arg_int, void*) {
    const auto delay = delay_of(msg, arg_int);
    if (!delay) return 0;
    sleep_for(*delay);
    return 1;
}

// Turns a delay message and its argument into a duration: 10MICRO with 5 gives 50 us, 100NANO with
// 3 gives 300 ns. Other messages have no value here, and the callback then answers 0 without
// sleeping.
std::optional<std::chrono::nanoseconds> LinuxI2CContext::delay_of(uint8_t msg, uint8_t arg_int) {
    using namespace std::chrono;
    switch (msg) {
        case U8X8_MSG_DELAY_MILLI:
            return milliseconds(arg_int);
        case U8X8_MSG_DELAY_10MICRO:
            return microseconds(10 * arg_int);
        case U8X8_MSG_DELAY_100NANO:
            return nanoseconds(100 * arg_int);
        case U8X8_MSG_DELAY_NANO:
            return nanoseconds(arg_int);
        default:
            return std::nullopt;
    }
}

uint8_t LinuxI2CContext::open_device() {
    // A second initialisation opens the device afresh instead of leaking the first descriptor.
    if (fd >= 0) {
        io_->close_device(fd);
        fd = -1;
    }
    const auto opened = io_->open_device(tools::fixed_path(fmt::format("/dev/i2c-{}", bus)));
    if (!opened) return failure_answer(opened.error());
    // The descriptor is stored only after the address has been selected. On failure it is closed
    // here and fd stays -1, so the destructor has nothing to close a second time.
    if (const auto error = io_->select_slave(*opened, address)) {
        io_->close_device(*opened);
        return failure_answer(error);
    }
    fd = *opened;
    return 1;
}

void LinuxI2CContext::append(const uint8_t* bytes, size_t size) {
    // count never exceeds max_transfer, so the subtraction cannot wrap. Bytes that no longer fit
    // are dropped: with 3 places left, 5 incoming bytes store 3.
    const size_t taken = std::min(size, max_transfer - count);
    std::copy_n(bytes, taken, buffer.begin() + static_cast<long>(count));
    count += taken;
}

uint8_t LinuxI2CContext::send() {
    // The message carries the address itself, and flags 0 makes it a write. It points into buffer
    // and lives on the stack, which is enough because the transfer ends before this method
    // returns.
    i2c_msg message{};
    message.addr = static_cast<__u16>(address);
    message.flags = 0;
    message.len = static_cast<__u16>(count);
    message.buf = buffer.data();
    i2c_rdwr_ioctl_data messages{&message, 1};
    const auto error = io_->transfer(fd, messages);
    return error ? failure_answer(error) : 1;
}
