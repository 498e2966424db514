#include "devices/ap_credentials.h"

#include <fmt/format.h>

#include <random>
#include <string_view>

namespace wifi {
namespace {

constexpr std::string_view ssid_alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view password_alphabet = "0123456789";

// count characters of the alphabet, each drawn uniformly and written copies times, from a source of its own.
std::string draw(std::string_view alphabet, int count, int copies) {
    std::string text;
    if (alphabet.empty()) return text;
    std::random_device device("default");
    std::mt19937 engine(device());
    std::uniform_int_distribution<size_t> index(0, alphabet.size() - 1);
    for (int i = 0; i < count; ++i) text.append(static_cast<size_t>(copies), alphabet[index(engine)]);
    return text;
}

}  // namespace

std::pair<std::string, std::string> make_ap_credentials() {
    std::string ssid = fmt::format("{}{}", "Vormand-", draw(ssid_alphabet, 2, 1));
    return {std::move(ssid), draw(password_alphabet, 4, 2)};
}

}  // namespace wifi
