/*
 * Turns received JSON payloads and float readings into integers and display texts. Numbers too
 * large for their target type are clamped, because converting them directly would be undefined or
 * would wrap.
 */
#include "lvgl_main/windows/host_info_values.h"

#include <fmt/format.h>
#include <climits>
#include <cmath>

namespace {

// The integer part of value, clamped to [lo, hi]; not-a-number reads 0.
template <class T>
T truncate_clamped(double value) {
    // Tested first, since not-a-number fails both range checks below and would reach the cast.
    if (std::isnan(value)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    // For int64_t this rounds up to 2^63, one past the maximum, so the >= test below is what keeps
    // that value from the cast.
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= lo) return std::numeric_limits<T>::min();
    if (value >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

}  // namespace

// Gives no value if the payload is not an object or lacks the key, but 0 if the member exists and
// is not a number.
std::optional<int32_t> payload_value(const nlohmann::json& payload, const char* key) {
    if (!payload.is_object()) return std::nullopt;
    const auto member = payload.find(key);
    if (member == payload.end()) return std::nullopt;
    // Comes first because is_number_integer() also holds for unsigned values, and those above
    // INT64_MAX would turn negative there.
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
    }
    if (member->is_number_integer()) {
        const auto value = member->get<std::int64_t>();
        return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
    }
    if (member->is_number_float()) return truncate_clamped<int32_t>(member->get<double>());
    return 0;
}

std::optional<nlohmann::json> parse_payload(const std::vector<uint8_t>& bytes) {
    // The first false turns exceptions off, so malformed input comes back as a discarded value;
    // the second rejects comments.
    auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string load_text(float x) {
    return fmt::format("{:0.1f}", x);
}

std::string frequency_text(float x) {
    // Multiplies in double and drops the fraction: 2.25 gives 112.5 and the text "112".
    return fmt::format("{}", truncate_clamped<int64_t>(static_cast<double>(x) * 50));
}

int32_t chart_point(float x) {
    return truncate_clamped<int32_t>(x);
}
