/*
 * Runs a table of good and damaged datagrams through both frame handlers. The helpers take a frame
 * by value, change one aspect and return it, so most rows start from a well-formed frame. For each
 * row, fresh handlers first accept a known frame, which shows whether a refused datagram leaves
 * the kept one alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "frame_bytes.h"
#include "hostinfo/hi_serial_protocol_handler.h"
#include "hostinfo/hi_udp_protocol_handler.h"

namespace {

using frame_bytes::bytes;
using frame_bytes::typed;
using frame_bytes::untyped;
using Bytes = std::vector<uint8_t>;

const Bytes metrics = bytes(R"({"cpu_usage": 12.5, "gpu_usage": 3.0, "mem_usage": 41.2})");

// The count is capped at the frame's size, so cutting too much yields an empty datagram.
Bytes cut(Bytes frame, std::size_t count) {
    frame.erase(frame.end() - static_cast<std::ptrdiff_t>(std::min(count, frame.size())), frame.end());
    return frame;
}

Bytes padded(Bytes frame, std::size_t count) {
    frame.insert(frame.end(), count, 0x5A);
    return frame;
}

// The index must lie inside the frame. The default mask toggles the lowest bit, turning version
// 0x10 into 0x11 and 0x00 into 0x01.
Bytes flipped(Bytes frame, std::size_t index, uint8_t mask = 0x01) {
    frame[index] ^= mask;
    return frame;
}

// Overwrites only the four bytes at the offset, 8 for a typed length and 4 for an untyped one;
// payload and CRC stay as they were.
Bytes with_length(Bytes frame, std::size_t offset, uint32_t length) {
    Bytes field;
    frame_bytes::put_be32(field, length);
    std::copy(field.begin(), field.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
    return frame;
}

enum class Kind { none, typed, untyped };

struct Case {
    const char* name;
    Bytes datagram;
    Kind accepted;
    uint32_t type = 0;  // of an accepted typed frame
    Bytes payload = {};
};

// Defined ahead of the table because objects in one file are initialised in order, and the table
// reads these values while it is built.
const std::size_t metrics_size = metrics.size();
// The explicit size of 16 is needed because the text contains zero bytes, where a plain
// string_view would end.
const Bytes empty_typed_frame = bytes(std::string_view("KVM\x10\0\0\0\x09\0\0\0\0\0\0\0\0", 16));

// Typed payloads start at offset 12, so 12 + metrics_size - 1 is the last payload byte; an untyped
// CRC starts at 8 + metrics_size, and + 3 is its last byte. The length 0xFFFFFFF0 is chosen
// because adding 12 + 4 in 32 bits would wrap to 0 and seem to fit.
const Case cases[] = {
    {"typed metrics", typed(1, metrics), Kind::typed, 1, metrics},
    {"typed, no payload and CRC 0", empty_typed_frame, Kind::typed, 9},
    {"typed with trailing bytes", padded(typed(2, bytes("abc")), 20), Kind::typed, 2, bytes("abc")},
    {"typed, last payload byte flipped", flipped(typed(1, metrics), 12 + metrics_size - 1), Kind::none},
    {"typed, CRC cut short", cut(typed(1, metrics), 1), Kind::none},
    {"typed, length one beyond the datagram",
     with_length(typed(1, metrics), 8, static_cast<uint32_t>(metrics_size + 1)), Kind::none},
    {"typed, length 0xFFFFFFF0 in 100 bytes", with_length(padded(typed(1, {}), 84), 8, 0xFFFFFFF0),
     Kind::none},
    {"typed, length 0xFFFFFFFF in 16 bytes", with_length(typed(1, {}), 8, 0xFFFFFFFF), Kind::none},
    {"15 bytes", cut(typed(1, {}), 1), Kind::none},
    {"wrong magic", flipped(typed(1, metrics), 2), Kind::none},
    {"unknown version 0x11", flipped(typed(1, {}), 3), Kind::none},
    {"untyped metrics", untyped(metrics), Kind::untyped, 0, metrics},
    {"untyped, no payload", untyped({}), Kind::untyped},
    {"untyped with 20 bytes of garbage", padded(untyped(bytes("host")), 20), Kind::untyped, 0, bytes("host")},
    {"untyped, wrong CRC", flipped(untyped(metrics), 8 + metrics_size + 3, 0x80), Kind::none},
    {"untyped, length beyond the datagram", with_length(untyped(metrics), 4, 0xFFFFFFFF), Kind::none},
    {"untyped, unknown version 0x01", flipped(untyped({}), 3), Kind::none},
    {"11 bytes", cut(untyped({}), 1), Kind::none},
    {"nothing", {}, Kind::none},
};

TEST(HIProtocolHandlers, EachAcceptsOnlyItsValidFramesAndKeepsTheLastGoodOne) {
    const Bytes previous = bytes("previous");
    for (const auto& c : cases) {
        HIUDPProtocolHandler typed_handler;
        HISerialProtocolHandler untyped_handler;
        // Type 77 and this payload must survive each refusal below.
        ASSERT_TRUE(typed_handler.parse({typed(77, previous), {}}));
        ASSERT_TRUE(untyped_handler.parse({untyped(previous), {}}));

        const bool typed_accepts = c.accepted == Kind::typed;
        const bool untyped_accepts = c.accepted == Kind::untyped;
        EXPECT_EQ(typed_handler.parse({c.datagram, {}}), typed_accepts) << c.name;
        EXPECT_EQ(untyped_handler.parse({c.datagram, {}}), untyped_accepts) << c.name;
        const auto frame = typed_handler.last_frame();
        EXPECT_EQ(frame.type, typed_accepts ? c.type : 77u) << c.name;
        EXPECT_EQ(frame.payload, typed_accepts ? c.payload : previous) << c.name;
        EXPECT_EQ(untyped_handler.last_payload(), untyped_accepts ? c.payload : previous) << c.name;
    }
}

// Before the first accepted frame the accessors return defaults, which look the same as an
// accepted frame of type 0 without payload.
TEST(HIProtocolHandlers, NamesAndStartState) {
    HIUDPProtocolHandler typed;
    HISerialProtocolHandler untyped;
    EXPECT_EQ(typed.name(), "UDP-PH");
    EXPECT_EQ(untyped.name(), "SERIAL");
    EXPECT_EQ(typed.last_frame().type, 0u);
    EXPECT_TRUE(typed.last_frame().payload.empty());
    EXPECT_TRUE(untyped.last_payload().empty());
}

}  // namespace
