#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// "k.k.k...k = 1" with the given number of key parts: about two bytes a part. Fifty thousand parts took
// the TOML parser's recursion past the end of the stack.
inline std::string deep_dotted_key(std::size_t parts = 50'000) {
    std::string text = "k";
    text.reserve(parts * 2 + 8);
    for (std::size_t i = 1; i < parts; ++i) text += ".k";
    text += " = 1\n";
    return text;
}

}  // namespace test_support
