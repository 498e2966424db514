// Feeds arbitrary datagrams to both host-info frame handlers. Neither may crash or read beyond the
// datagram, an accepted payload must fit inside it, and no datagram is both kinds of frame.
#include <cstddef>
#include <cstdint>

#include "hostinfo/hi_serial_protocol_handler.h"
#include "hostinfo/hi_udp_protocol_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HICommData datagram{{data, data + size}, {}};
    HIUDPProtocolHandler typed;
    HISerialProtocolHandler untyped;

    const bool typed_ok = typed.parse(datagram);
    const bool untyped_ok = untyped.parse(datagram);
    if (typed_ok && untyped_ok) __builtin_trap();
    if (typed_ok && typed.last_frame().payload.size() + 16 > size) __builtin_trap();
    if (untyped_ok && untyped.last_payload().size() + 12 > size) __builtin_trap();
    return 0;
}
