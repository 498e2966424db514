/*
 * Small text helpers working on views. trim and utf8_prefix return parts of the caller's text,
 * which must outlive the result. Blanks and letter case are judged byte by byte by the C library.
 */
#include "tools/strings.h"

#include <algorithm>
#include <cctype>

namespace {
bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The length of the UTF-8 character at the start of text: its sequence's length when the sequence is
// whole, else 1.
std::size_t utf8_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // Bytes below 0xC2, stray continuation bytes among them, count as 1; 0xF5 and above get 3 here
    // and are turned into 1 by the next check.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    if (length == 1 || lead >= 0xF5 || text.size() < length) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}
}  // namespace

std::string_view trim(std::string_view text) {
    auto first = std::find_if_not(text.begin(), text.end(), is_blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), is_blank).base();
    // In text that is all blanks, first is the end and last the beginning.
    if (first >= last) return {};
    return text.substr(static_cast<size_t>(first - text.begin()), static_cast<size_t>(last - first));
}

bool iequals(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view utf8_prefix(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    // Two characters of "aéb" take 1 + 2 = 3 bytes.
    for (std::size_t n = 0; n < characters && end < text.size(); ++n) end += utf8_length(text.substr(end));
    return text.substr(0, end);
}
