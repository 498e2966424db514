#pragma once

#include <any>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vidaxo {

// vidaxo's small TOML configuration file: one process-wide cached table of texts under dotted keys
// ("log.level"). Each set rewrites the whole file in place. Nothing here logs: the logger is set up
// from what this reads.
class VinConfig {
  public:
    // Parses the file into the cache; a file that is missing, unreadable or not TOML leaves it empty.
    static void load(const std::string& file);

    // The text under the key; nothing when the cache is empty, the key is missing, a part of it is not a
    // table, or the value is not a TOML string.
    static std::optional<std::string> get_string(std::string_view key);

    // Inserts or replaces the text, creating missing tables on the way, and rewrites the file. False when
    // the cache is empty, the key has no part, a part names something that is not a table, or the file
    // could not be written; the cache then stays as it was.
    static bool set(std::string_view key, std::string_view value);

    // The parts between the dots: "a..b" gives "a", "", "b"; a trailing dot adds no part; "" gives none.
    static std::vector<std::string> split_key(std::string_view key);

  private:
    static inline std::string path;
    static inline std::any table;
    static inline std::shared_mutex lock;
};

}  // namespace vidaxo
