/*
 * Reads one-line state files and brings their text into one spelling, so that callers can compare
 * whole words.
 */
#include "status_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "tools/strings.h"

std::string read_first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return line;
}

std::string to_upper(std::string_view text) {
    std::string upper(text);
    // toupper is undefined for negative values, so each char goes through unsigned char first.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

std::string read_state_word(const std::string& path) {
    return to_upper(trim(read_first_line(path)));
}
