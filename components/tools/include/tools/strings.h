#pragma once

#include <string_view>

// The text without leading and trailing white space (isspace).
std::string_view trim(std::string_view text);

// Same length and equal letter by letter, ignoring ASCII case.
bool iequals(std::string_view a, std::string_view b);
