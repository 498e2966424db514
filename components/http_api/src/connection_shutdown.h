#pragma once

#include <cstdint>
#include <functional>

// Calls `act` for every TCP connection of this process whose local end is the IPv4 address (network
// order) and port: the connections a server accepted there. `act` gets a copy of the descriptor, open
// for the call only.
void for_each_accepted_connection(uint32_t address, int port, const std::function<void(int)>& act);

// Shuts down those connections for reading and writing. Their threads see the end at once instead of
// waiting for a slow or silent client.
void shut_down_accepted_connections(uint32_t address, int port);
