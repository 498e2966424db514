#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace wifi {

// Splits an address of four dot-separated segments (empty ones allowed, no final dot) into the text up to
// and including the second dot and the rest, the two lines the OLED shows. Any other text answers
// "Non-standard IPv4 format with four segments and three points".
// The parts are views into ip: a temporary string is refused at compile time, as its views would dangle.
std::expected<std::pair<std::string_view, std::string_view>, std::string> split_ipv4(std::string_view ip);
inline std::expected<std::pair<std::string_view, std::string_view>, std::string> split_ipv4(const char* ip) {
    return split_ipv4(std::string_view(ip));
}
void split_ipv4(std::string&& ip) = delete;

}  // namespace wifi
