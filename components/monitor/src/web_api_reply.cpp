/*
 * Finds a number in a parsed JSON reply by walking down nested objects and narrows it to 32 bits,
 * and separately sorts a bit rate into a named class.
 */
#include "web_api_reply.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

constexpr auto int32_min = std::numeric_limits<int32_t>::min();
constexpr auto int32_max = std::numeric_limits<int32_t>::max();

std::optional<int32_t> to_int32(const nlohmann::json& value) {
    // Must come before the signed test: is_number_integer is true for unsigned values too, and
    // 18446744073709551615 read as int64_t would be -1 and pass the range check.
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(int32_max)) return std::nullopt;
        return static_cast<int32_t>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        if (number < int32_min || number > int32_max) return std::nullopt;
        return static_cast<int32_t>(number);
    }
    if (value.is_number_float()) {
        // Cut before the range check, so 2147483647.9 becomes 2147483647 and still fits.
        double number = std::trunc(value.get<double>());
        if (!std::isfinite(number) || number < int32_min || number > int32_max) return std::nullopt;
        return static_cast<int32_t>(number);
    }
    return std::nullopt;
}

}  // namespace

std::optional<int32_t> reply_int32(const nlohmann::json& reply, std::initializer_list<const char*> path) {
    const nlohmann::json* node = &reply;
    for (const char* key : path) {
        if (!node->is_object()) return std::nullopt;
        auto member = node->find(key);
        if (member == node->end()) return std::nullopt;
        node = &*member;
    }
    return to_int32(*node);
}

std::string_view quality_class(int32_t bitrate) {
    static const std::map<int32_t, std::string> classes = {
        {int32_min, "LOW"},
        {3500, "MIDDLE"},
        {4500, "HIGH"},
        {7500, "EXTRA"},
    };
    // Steps back from the first key above the bit rate: 4500 finds 7500, so the class is HIGH. The
    // int32_min key guarantees an entry to step back to.
    return std::prev(classes.upper_bound(bitrate))->second;
}
