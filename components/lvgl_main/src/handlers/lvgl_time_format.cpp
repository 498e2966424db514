#include "lvgl_main/handlers/lvgl_time_format.h"

#include <mutex>

#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

LvglTimeFormat::LvglTimeFormat()
    : state({{"format", KVStore::instance().get_string("time_format").value_or("12h")}}) {}

// The Panel page switches the format through the store, so the document follows the store's value.
nlohmann::json LvglTimeFormat::get() {
    std::unique_lock guard(lock);
    if (auto stored = KVStore::instance().get_string("time_format")) state["format"] = *stored;
    return state;
}

std::expected<void, std::string> LvglTimeFormat::set(const nlohmann::json& request) {
    if (!request.is_object()) return {};
    auto format = request.find("format");
    if (format == request.end() || !format->is_string()) return {};
    const std::string text = format->get<std::string>();
    if (text != "24h" && text != "12h") return std::unexpected("unknown format: " + request.dump());
    std::unique_lock guard(lock);
    // A format that a restart would lose is refused, and the running one stays.
    if (!tools::TomlFileParser::set<std::string>("time.format", text))
        return std::unexpected(std::string("cannot save time.format"));
    state["format"] = text;
    KVStore::instance().set("time_format", text);
    return {};
}

std::string LvglTimeFormat::name() {
    return "lvtime";
}
