#pragma once

#include <cstddef>
#include <string_view>

// The text without leading and trailing white space (isspace).
std::string_view trim(std::string_view text);

// Same length and equal letter by letter, ignoring ASCII case.
bool iequals(std::string_view a, std::string_view b);

// The first characters of a UTF-8 text, never cut inside one: a byte that is not part of a valid
// sequence counts as one character.
std::string_view utf8_prefix(std::string_view text, std::size_t characters);
