#pragma once

#include <array>
#include <expected>
#include <string>
#include <utility>

namespace vidaxo {

inline constexpr const char* config_file_path = "/etc/kvm/vidaxo.toml";

// The three settings, in the order a new file receives them, with their defaults.
inline constexpr std::array<std::pair<const char*, const char*>, 3> config_defaults{{
    {"log.level", "error"},
    {"log.type", "file"},
    {"log.file", "/var/log/corvane/vin.log"},
}};

// Loads the configuration file into VinConfig. A missing file is first created (with its directory, one
// level) and given the defaults; an existing one is never written. Answers the reason when the file
// cannot be created or written.
std::expected<void, std::string> open_config_file(const std::string& path);

// The setting, or its default when the file does not give it as a text.
std::string config_text(const char* key);

}  // namespace vidaxo
