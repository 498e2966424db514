/*
 * Decides whether one version is newer than another in the order of Semantic Versioning, while
 * accepting malformed text. parse cuts each text into three numbers and a pre-release part;
 * is_newer compares the numbers first and the pre-release identifiers only when those are equal.
 */
#include "userapp/version_order.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// pre_release points into the parsed text, which must outlive the Version.
struct Version {
    std::array<std::uint64_t, 3> core{};
    std::string_view pre_release;
};

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Digits read as a number, saturating rather than wrapping on overflow.
std::uint64_t number_of(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying: value * 10 + digit fits exactly when value is at most this
        // quotient.
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        // Without a further separator, at is npos and substr clamps the count to the rest of the
        // text. Empty text gives one empty part.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// "1.2-rc.1+b5" gives core {1, 2, 0} and pre-release "rc.1". A field that is not all digits counts
// as 0, and fields after the third are ignored.
Version parse(std::string_view text) {
    // Build metadata goes first, so that a dash within it is not taken for the start of a
    // pre-release.
    text = text.substr(0, text.find('+'));
    Version version;
    size_t dash = text.find('-');
    std::string_view core = text.substr(0, dash);
    if (dash != std::string_view::npos) version.pre_release = text.substr(dash + 1);
    std::vector<std::string_view> fields = split(core, '.');
    for (size_t i = 0; i < version.core.size() && i < fields.size(); ++i) {
        version.core[i] = all_digits(fields[i]) ? number_of(fields[i]) : 0;
    }
    return version;
}

// <0, 0 or >0 as identifier a is lower than, equal to or higher than b.
int compare_identifiers(std::string_view a, std::string_view b) {
    bool a_numeric = all_digits(a);
    bool b_numeric = all_digits(b);
    if (a_numeric && b_numeric) {
        std::uint64_t x = number_of(a);
        std::uint64_t y = number_of(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A numeric identifier ranks below a textual one.
    if (a_numeric) return -1;
    if (b_numeric) return 1;
    return a.compare(b);
}

}  // namespace

bool is_newer(const std::string& a, const std::string& b) {
    Version x = parse(a);
    Version y = parse(b);
    if (x.core != y.core) return x.core > y.core;
    // With equal numbers a release beats its pre-release: 1.0 is newer than 1.0-rc, and two plain
    // releases are equal, hence not newer.
    if (x.pre_release.empty() || y.pre_release.empty())
        return x.pre_release.empty() && !y.pre_release.empty();
    std::vector<std::string_view> xs = split(x.pre_release, '.');
    std::vector<std::string_view> ys = split(y.pre_release, '.');
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        int order = compare_identifiers(xs[i], ys[i]);
        if (order != 0) return order > 0;
    }
    // When the shared identifiers are equal the longer list wins: 1.0-rc.1 is newer than 1.0-rc.
    return xs.size() > ys.size();
}
