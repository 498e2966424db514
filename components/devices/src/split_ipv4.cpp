#include "devices/split_ipv4.h"

#include <algorithm>

namespace wifi {

std::expected<std::pair<std::string_view, std::string_view>, std::string> split_ipv4(std::string_view ip) {
    if (std::count(ip.begin(), ip.end(), '.') != 3 || ip.ends_with('.')) {
        return std::unexpected(std::string("Non-standard IPv4 format with four segments and three points"));
    }
    size_t second_dot = ip.find('.', ip.find('.') + 1);
    return std::pair{ip.substr(0, second_dot + 1), ip.substr(second_dot + 1)};
}

}  // namespace wifi
