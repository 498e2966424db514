/*
 * Turns display operations into I2C transfers, passed as messages to the two callbacks held in
 * u8x8_t. The setup function has to run first, since it stores those callbacks and the display
 * information that later calls read. u8x8_InitDisplay then fixes the address, resets the panel and
 * sends the start-up commands. After that, send_page writes frame data at the column offset that
 * setup and u8x8_SetFlipMode leave in x_offset.
 */
#include "u8x8_ssd1312_i2c.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace u8g2_impl {
namespace {

// The first byte of a transfer tells the controller whether commands or display memory bytes
// follow.
constexpr uint8_t control_command = 0x00;
constexpr uint8_t control_data = 0x40;
// The fast I2C command/data layer never puts more data bytes than this into one transfer.
constexpr size_t max_data_per_transfer = 24;
constexpr uint8_t reset_delay_ms = 100;

constexpr u8x8_display_info_t display_info_128x64 = {
    display_tile_width, display_tile_height, 0, 0, display_tile_width * 8, display_tile_height * 8,
};

void byte_message(u8x8_t* u8x8, uint8_t msg, uint8_t arg_int, void* arg_ptr) {
    // An object set up without callbacks stays usable: its messages are dropped, which lets
    // drawing into the buffer run with no bus.
    if (u8x8->byte_cb != nullptr) u8x8->byte_cb(u8x8, msg, arg_int, arg_ptr);
}

void gpio_message(u8x8_t* u8x8, uint8_t msg, uint8_t arg_int) {
    if (u8x8->gpio_and_delay_cb != nullptr) u8x8->gpio_and_delay_cb(u8x8, msg, arg_int, nullptr);
}

void send_byte(u8x8_t* u8x8, uint8_t byte) {
    // The pointer refers to this call's own parameter, so the callback must use or copy the byte
    // before it returns.
    byte_message(u8x8, U8X8_MSG_BYTE_SEND, 1, &byte);
}

// One transfer: the command control byte, the command and its arguments.
void send_command(u8x8_t* u8x8, std::initializer_list<uint8_t> command) {
    byte_message(u8x8, U8X8_MSG_BYTE_START_TRANSFER, 0, nullptr);
    send_byte(u8x8, control_command);
    for (uint8_t byte : command) send_byte(u8x8, byte);
    byte_message(u8x8, U8X8_MSG_BYTE_END_TRANSFER, 0, nullptr);
}

void send_data(u8x8_t* u8x8, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A page of 128 bytes goes out as five transfers of 24 and one of 8, each with its own
        // control byte. The cap also keeps the count within the uint8_t argument.
        const size_t chunk = std::min(size, max_data_per_transfer);
        byte_message(u8x8, U8X8_MSG_BYTE_START_TRANSFER, 0, nullptr);
        send_byte(u8x8, control_data);
        byte_message(u8x8, U8X8_MSG_BYTE_SEND, static_cast<uint8_t>(chunk), const_cast<uint8_t*>(data));
        byte_message(u8x8, U8X8_MSG_BYTE_END_TRANSFER, 0, nullptr);
        data += chunk;
        size -= chunk;
    }
}

}  // namespace

void setup_ssd1312_i2c_128x64(u8x8_t* u8x8, u8x8_msg_cb byte_cb, u8x8_msg_cb gpio_and_delay_cb) {
    u8x8->display_info = &display_info_128x64;
    u8x8->byte_cb = byte_cb;
    u8x8->gpio_and_delay_cb = gpio_and_delay_cb;
    u8x8->x_offset = display_info_128x64.default_x_offset;
    // 255 marks the address as not chosen; u8x8_InitDisplay replaces it with 0x78 but keeps an
    // address set in between.
    u8x8->i2c_address = 255;
    u8x8->user_ptr = nullptr;
}

void send_page(u8x8_t* u8x8, uint8_t page, const uint8_t* columns) {
    const uint8_t x = u8x8->x_offset;
    send_command(u8x8, {0x40});
    // The column is split into nibbles: offset 0 gives 0x10 and 0x00, and page 3 gives 0xb3. The
    // page must stay within 0 to 7, as higher bits would alter the command.
    send_command(u8x8, {static_cast<uint8_t>(0x10 | (x >> 4)), static_cast<uint8_t>(x & 0x0f),
                        static_cast<uint8_t>(0xb0 | page)});
    send_data(u8x8, columns, size_t{display_tile_width} * 8);
}

}  // namespace u8g2_impl

using u8g2_impl::send_command;

void u8x8_InitDisplay(u8x8_t* u8x8) {
    u8g2_impl::gpio_message(u8x8, U8X8_MSG_GPIO_AND_DELAY_INIT, 0);
    // The 7-bit address 0x3C, shifted left.
    if (u8x8->i2c_address == 255) u8x8->i2c_address = 0x78;
    u8g2_impl::byte_message(u8x8, U8X8_MSG_BYTE_INIT, 0, nullptr);
    // Reset is released, asserted and released again, with a delay requested after each level.
    for (uint8_t level : {1, 0, 1}) {
        u8g2_impl::gpio_message(u8x8, U8X8_MSG_GPIO_RESET, level);
        u8g2_impl::gpio_message(u8x8, U8X8_MSG_DELAY_MILLI, u8g2_impl::reset_delay_ms);
    }
    // The panel is still off after this list; u8x8_SetPowerSave with 0 sends the 0xaf that turns
    // it on.
    for (auto command : {std::initializer_list<uint8_t>{0xae},  // display off
                         {0xd5, 0x80},                          // clock divide ratio and oscillator
                         {0xa8, 0x3f},                          // multiplex ratio: 64 rows
                         {0xd3, 0x00},                          // display offset
                         {0x40},                                // start line 0
                         {0x8d, 0x14},                          // charge pump on
                         {0x20, 0x00},                          // horizontal addressing
                         {0xa1},                                // segment remap
                         {0xc0},                                // COM scan direction
                         {0xda, 0x12},                          // COM pins
                         {0x81, 0xcf},                          // contrast
                         {0xd9, 0xf1},                          // pre-charge period
                         {0xdb, 0x40},                          // VCOMH deselect level
                         {0x2e},                                // scrolling off
                         {0xa4},                                // show the RAM
                         {0xa6}}) {                             // not inverted
        send_command(u8x8, command);
    }
}

void u8x8_SetPowerSave(u8x8_t* u8x8, uint8_t is_enable) {
    send_command(u8x8, {static_cast<uint8_t>(is_enable != 0 ? 0xae : 0xaf)});
}

void u8x8_SetFlipMode(u8x8_t* u8x8, uint8_t mode) {
    if (mode == 0) {
        send_command(u8x8, {0xa1});
        send_command(u8x8, {0xc0});
        // The new offset takes effect with the next send_page.
        u8x8->x_offset = u8x8->display_info->default_x_offset;
    } else {
        send_command(u8x8, {0xa0});
        send_command(u8x8, {0xc8});
        u8x8->x_offset = u8x8->display_info->flipmode_x_offset;
    }
}

void u8x8_SetContrast(u8x8_t* u8x8, uint8_t value) {
    // A later u8x8_InitDisplay puts the contrast back to 0xcf.
    send_command(u8x8, {0x81, value});
}
