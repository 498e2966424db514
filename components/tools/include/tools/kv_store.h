#pragma once

#include <expected>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

// The process-wide store of run-time settings and flags that threads share ("need_exit" orders every
// loop to stop). Values are texts: booleans "true"/"false", integers their decimal text. A read copies
// the whole (small) map under the read lock, so no lock is held while the caller converts.
class KVStore {
  public:
    enum class Error {
        not_found = 1,  // the key is missing
        invalid = 3,    // the text does not convert to the type asked for
    };

    static KVStore& instance();

    // Replaces the map with an empty one.
    void reset();

    std::expected<void, Error> set(std::string_view key, std::string_view value);
    std::expected<void, Error> set_bool(std::string_view key, bool value);
    std::expected<void, Error> set_int(std::string_view key, int value);

    // True exactly for the text "true".
    std::expected<bool, Error> get_bool(std::string_view key) const;
    // An optional '-' and decimal digits, up to the first other character; invalid without a digit or
    // outside the 32-bit range.
    std::expected<int, Error> get_int(std::string_view key) const;
    std::expected<std::string, Error> get_string(std::string_view key) const;

  private:
    KVStore();
    std::map<std::string, std::string> copy() const;

    mutable std::shared_mutex lock_;
    std::unique_ptr<std::map<std::string, std::string>> map_;
};
