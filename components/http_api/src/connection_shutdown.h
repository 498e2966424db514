#pragma once

#include <cstdint>

// Shuts down, for reading and writing, every TCP connection of this process whose local end is the
// IPv4 address (network order) and port: the connections a server accepted there. Their threads see
// the end at once instead of waiting for a slow or silent client.
void shut_down_accepted_connections(uint32_t address, int port);
