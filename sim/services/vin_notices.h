#pragma once

#include <stop_token>
#include <string>

// The streaming service's side of vidaxo's socket: it stays connected, as the appliance's streaming
// service does (vidaxo follows the bridge only while a client is connected), prints every notice as a
// line "web service: notice {...}" and connects again whenever vidaxo closes the socket or restarts.
// Returns when stop is requested.
void follow_vin_notices(const std::string& socket_path, std::stop_token stop);
