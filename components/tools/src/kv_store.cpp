/*
 * Holds string values under string keys for the whole process, with booleans and integers kept as
 * text. Writers change the map under an exclusive lock. A typed getter goes through get_string,
 * which searches a copy of the whole map taken under a shared lock, so the lock is held for the
 * copying only.
 */
#include "tools/kv_store.h"

#include <charconv>
#include <mutex>

KVStore& KVStore::instance() {
    static KVStore store;
    return store;
}

KVStore::KVStore() {
    reset();
}

void KVStore::reset() {
    auto fresh = std::make_unique<std::map<std::string, std::string>>();
    std::unique_lock guard(lock_);
    // The old map ends up in fresh, which is declared before the guard and so is freed after the
    // lock is released.
    map_.swap(fresh);
}

std::expected<void, KVStore::Error> KVStore::set(std::string_view key, std::string_view value) {
    std::unique_lock guard(lock_);
    (*map_)[std::string(key)] = std::string(value);
    return {};
}

std::expected<void, KVStore::Error> KVStore::set_bool(std::string_view key, bool value) {
    return set(key, value ? "true" : "false");
}

std::expected<void, KVStore::Error> KVStore::set_int(std::string_view key, int value) {
    return set(key, std::to_string(value));
}

std::map<std::string, std::string> KVStore::copy() const {
    std::shared_lock guard(lock_);
    return *map_;
}

std::expected<std::string, KVStore::Error> KVStore::get_string(std::string_view key) const {
    auto values = copy();
    auto found = values.find(std::string(key));
    if (found == values.end()) return std::unexpected(Error::not_found);
    return std::move(found->second);
}

std::expected<bool, KVStore::Error> KVStore::get_bool(std::string_view key) const {
    auto text = get_string(key);
    if (!text) return std::unexpected(text.error());
    // Text other than "true" reads as false and is no error.
    return *text == "true";
}

std::expected<int, KVStore::Error> KVStore::get_int(std::string_view key) const {
    auto text = get_string(key);
    if (!text) return std::unexpected(text.error());
    int value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc()) return std::unexpected(Error::invalid);
    return value;
}
