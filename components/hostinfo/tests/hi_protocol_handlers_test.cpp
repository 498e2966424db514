#include <gtest/gtest.h>

#include <functional>

#include "frame_bytes.h"
#include "hostinfo/hi_serial_protocol_handler.h"
#include "hostinfo/hi_udp_protocol_handler.h"

namespace {

using frame_bytes::bytes;
using Bytes = std::vector<uint8_t>;

const Bytes metrics = bytes(R"({"cpu_usage": 12.5, "gpu_usage": 3.0, "mem_usage": 41.2})");

Bytes edited(Bytes frame, const std::function<void(Bytes&)>& edit) {
    edit(frame);
    return frame;
}

Bytes with_length(Bytes frame, std::size_t offset, uint32_t length) {
    Bytes field;
    frame_bytes::put_be32(field, length);
    std::copy(field.begin(), field.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
    return frame;
}

struct Case {
    const char* name;
    Bytes datagram;
    bool typed_accepts;
    bool untyped_accepts;
    uint32_t type;  // of an accepted typed frame
    Bytes payload;  // of an accepted frame
};

const Case cases[] = {
    {"typed metrics", frame_bytes::typed(1, metrics), true, false, 1, metrics},
    {"typed, no payload and CRC 0",
     bytes(std::string_view("KVM\x10\0\0\0\x09\0\0\0\0\0\0\0\0", 16)),
     true,
     false,
     9,
     {}},
    {"typed with trailing bytes",
     edited(frame_bytes::typed(2, bytes("abc")), [](Bytes& f) { f.resize(40, 0xEE); }), true, false, 2,
     bytes("abc")},
    {"typed, last payload byte flipped",
     edited(frame_bytes::typed(1, metrics), [](Bytes& f) { f[12 + metrics.size() - 1] ^= 0x01; }),
     false,
     false,
     0,
     {}},
    {"typed, CRC cut short",
     edited(frame_bytes::typed(1, metrics), [](Bytes& f) { f.pop_back(); }),
     false,
     false,
     0,
     {}},
    {"typed, length one beyond the datagram",
     with_length(frame_bytes::typed(1, metrics), 8, static_cast<uint32_t>(metrics.size() + 1)),
     false,
     false,
     0,
     {}},
    {"typed, length 0xFFFFFFF0 in 100 bytes",
     with_length(edited(frame_bytes::typed(1, {}), [](Bytes& f) { f.resize(100); }), 8, 0xFFFFFFF0),
     false,
     false,
     0,
     {}},
    {"typed, length 0xFFFFFFFF in 16 bytes",
     with_length(frame_bytes::typed(1, {}), 8, 0xFFFFFFFF),
     false,
     false,
     0,
     {}},
    {"15 bytes", edited(frame_bytes::typed(1, {}), [](Bytes& f) { f.pop_back(); }), false, false, 0, {}},
    {"wrong magic",
     edited(frame_bytes::typed(1, metrics), [](Bytes& f) { f[2] = 'N'; }),
     false,
     false,
     0,
     {}},
    {"unknown version 0x11",
     edited(frame_bytes::typed(1, {}), [](Bytes& f) { f[3] = 0x11; }),
     false,
     false,
     0,
     {}},
    {"untyped metrics", frame_bytes::untyped(metrics), false, true, 0, metrics},
    {"untyped, no payload", frame_bytes::untyped({}), false, true, 0, {}},
    {"untyped with 20 bytes of garbage",
     edited(frame_bytes::untyped(bytes("host")), [](Bytes& f) { f.insert(f.end(), 20, 0x5A); }), false, true,
     0, bytes("host")},
    {"untyped, wrong CRC",
     edited(frame_bytes::untyped(metrics), [](Bytes& f) { f.back() ^= 0x80; }),
     false,
     false,
     0,
     {}},
    {"untyped, length beyond the datagram",
     with_length(frame_bytes::untyped(metrics), 4, 0xFFFFFFFF),
     false,
     false,
     0,
     {}},
    {"11 bytes", edited(frame_bytes::untyped({}), [](Bytes& f) { f.pop_back(); }), false, false, 0, {}},
    {"nothing", {}, false, false, 0, {}},
};

TEST(HIProtocolHandlers, EachAcceptsOnlyItsValidFramesAndKeepsTheLastGoodOne) {
    const Bytes previous = bytes("previous");
    for (const auto& c : cases) {
        HIUDPProtocolHandler typed;
        HISerialProtocolHandler untyped;
        ASSERT_TRUE(typed.parse({frame_bytes::typed(77, previous), {}}));
        ASSERT_TRUE(untyped.parse({frame_bytes::untyped(previous), {}}));

        EXPECT_EQ(typed.parse({c.datagram, {}}), c.typed_accepts) << c.name;
        EXPECT_EQ(untyped.parse({c.datagram, {}}), c.untyped_accepts) << c.name;
        const auto frame = typed.last_frame();
        EXPECT_EQ(frame.type, c.typed_accepts ? c.type : 77u) << c.name;
        EXPECT_EQ(frame.payload, c.typed_accepts ? c.payload : previous) << c.name;
        EXPECT_EQ(untyped.last_payload(), c.untyped_accepts ? c.payload : previous) << c.name;
    }
}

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
