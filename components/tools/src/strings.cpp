#include "tools/strings.h"

#include <algorithm>
#include <cctype>

namespace {
bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

std::string_view trim(std::string_view text) {
    auto first = std::find_if_not(text.begin(), text.end(), is_blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), is_blank).base();
    if (first >= last) return {};
    return text.substr(static_cast<size_t>(first - text.begin()), static_cast<size_t>(last - first));
}

bool iequals(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
