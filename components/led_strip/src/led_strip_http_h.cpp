#include "led_strip/led_strip_http_h.h"

#include <limits>
#include <mutex>

#include "led_strip/brightness_level.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

using nlohmann::json;

namespace {

// Held across a set's save and its store writes, so that concurrent sets leave the store and the file
// with the same request's values.
std::mutex set_lock;

// The JSON library's conversion, but a number outside the int range is refused rather than wrapped or
// converted with undefined behaviour.
int read_int(const json& request, const char* key) {
    const json& value = request.at(key);
    constexpr auto low = std::numeric_limits<int>::min();
    constexpr auto high = std::numeric_limits<int>::max();
    bool fits = true;
    if (value.is_number_float()) {
        auto number = value.get<double>();
        fits = number > static_cast<double>(low) - 1.0 && number < static_cast<double>(high) + 1.0;
    } else if (value.is_number_unsigned()) {
        fits = value.get<uint64_t>() <= static_cast<uint64_t>(high);
    } else if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        fits = number >= low && number <= high;
    }
    if (!fits)
        throw json::out_of_range::create(406, std::string("\"") + key + "\" is outside the integer range",
                                         &value);
    return value.get<int>();
}

}  // namespace

json LedStripHttpH::get() {
    auto& store = KVStore::instance();
    auto brightness = store.get_int("led_strip_brightness");
    return {
        {"brightness", brightness ? al_brightness_to_level(*brightness) : 0},
        {"deprecated", json::array()},
        {"hor", store.get_int("led_strip_hor_num").value_or(0)},
        {"on", store.get_bool("led_strip_on").value_or(false)},
        {"ver", store.get_int("led_strip_ver_num").value_or(0)},
    };
}

std::expected<void, std::string> LedStripHttpH::set(const json& request) {
    if (!request.is_object()) return std::unexpected(std::string("Input type error: not a json object"));
    if (!request.contains("on") || !request.at("on").is_boolean())
        return std::unexpected(std::string("invaild"));

    auto& store = KVStore::instance();
    using tools::TomlFileParser;
    // Saved first: a setting that a restart would lose is refused and leaves the running one as it was.
    if (!request.at("on").get<bool>()) {
        std::lock_guard guard(set_lock);
        if (!TomlFileParser::set<bool>("strip.state", false))
            return std::unexpected(std::string("cannot save strip.state"));
        store.set_bool("led_strip_on", false);
        return {};
    }
    int hor = read_int(request, "hor");
    int ver = read_int(request, "ver");
    int level = read_int(request, "brightness");
    std::lock_guard guard(set_lock);
    if (!TomlFileParser::set_all(
            {{"strip.hor", hor}, {"strip.ver", ver}, {"strip.value", level}, {"strip.state", true}}))
        return std::unexpected(std::string("cannot save strip.hor, strip.ver, strip.value, strip.state"));

    store.set_int("led_strip_hor_num", hor);
    store.set_int("led_strip_ver_num", ver);
    store.set("led_strip_brightness", std::to_string(al_level_to_brightness(level)));
    store.set_bool("led_strip_on", true);
    store.set_bool("led_strip_need_update", true);
    return {};
}

std::string LedStripHttpH::name() {
    return "ledstrip";
}
