/*
 * Holds the setting's value in memory, read once at construction, and answers get from it under a
 * shared lock. set checks the request first, then compares, saves, updates and raises need_exit
 * under the exclusive lock, so two changes cannot interleave.
 */
#include "usb_screen/usb_screen_handle.h"

#include <mutex>

#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

constexpr const char* setting = "ui.usb_screen.enable";

}  // namespace

USBScreenHandle::USBScreenHandle() {
    // A setting that gives no boolean counts as false.
    state_ = {{"enable", tools::TomlFileParser::get<bool>(setting).value_or(false)}};
}

nlohmann::json USBScreenHandle::get() {
    std::shared_lock guard(lock_);
    return state_;
}

std::expected<void, std::string> USBScreenHandle::set(const nlohmann::json& request) {
    if (!request.is_object() || !request.contains("enable")) return std::unexpected("<enable> NOT FOUND");
    const nlohmann::json& enable = request["enable"];
    if (!enable.is_boolean()) return std::unexpected("<enable> is NOT a boolean");
    std::unique_lock guard(lock_);
    if (enable == state_["enable"]) return {};
    // Restarting without the new mode saved would only come back in the old one.
    if (!tools::TomlFileParser::set<bool>(setting, enable.get<bool>())) {
        return std::unexpected(std::string("cannot save ") + setting);
    }
    // Reached only after a successful save, so a failed one leaves the reported state as it was.
    state_["enable"] = enable;
    KVStore::instance().set_bool("need_exit", true);
    return {};
}

std::string USBScreenHandle::name() {
    return "usbscreen";
}
