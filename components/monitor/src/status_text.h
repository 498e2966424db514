#pragma once

#include <string>
#include <string_view>

// The first line of the file without its line end; empty when it cannot be opened or has no line.
std::string read_first_line(const std::string& path);

// Each byte passed through toupper.
std::string to_upper(std::string_view text);

// The first line of the file, without surrounding white space and upper-cased.
std::string read_state_word(const std::string& path);
