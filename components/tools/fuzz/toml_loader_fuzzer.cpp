// Feeds arbitrary text to the configuration loader. It may not crash or overflow its stack, and a file it
// loads, written back as a settings change writes it, loads again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/toml_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto loaded = tools::parse_toml_text(text, "fuzz");
    if (!loaded) return 0;
    if (!tools::parse_toml_text(tools::toml_text(*loaded), "written")) __builtin_trap();
    return 0;
}
