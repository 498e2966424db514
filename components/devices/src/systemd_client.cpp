#include "devices/systemd_client.h"

#include <systemd/sd-bus.h>

#include <cstdint>

#include "devices/devices_logger.h"
#include "tools/location_prefix.h"

namespace {

constexpr const char* destination = "org.freedesktop.systemd1";
constexpr const char* manager_path = "/org/freedesktop/systemd1";
constexpr const char* manager_interface = "org.freedesktop.systemd1.Manager";
constexpr const char* unit_interface = "org.freedesktop.systemd1.Unit";
constexpr const char* job_mode = "replace";

constexpr uint64_t query_timeout_us =
    std::chrono::duration_cast<std::chrono::microseconds>(bus_query_timeout).count();

struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    BusError() = default;
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    ~BusError() { sd_bus_error_free(&error); }

    const char* text() const { return error.message != nullptr ? error.message : "no reply"; }
};

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// A call with a time-out of its own, as sd_bus_call_method has none. Answers sd-bus's result.
template <class... Args>
int call_with_timeout(sd_bus* bus, const char* path, const char* interface, const char* method,
                      BusError& error, Message& reply, const char* signature, Args... args) {
    sd_bus_message* request = nullptr;
    int result = sd_bus_message_new_method_call(bus, &request, destination, path, interface, method);
    Message owned_request(request);
    if (result < 0) return result;
    result = sd_bus_message_append(request, signature, args...);
    if (result < 0) return result;
    sd_bus_message* answer = nullptr;
    result = sd_bus_call(bus, request, query_timeout_us, &error.error, &answer);
    reply.reset(answer);
    return result;
}

}  // namespace

void SystemBusUnref::operator()(sd_bus* bus) const {
    sd_bus_unref(bus);
}

SystemBus open_system_bus() {
    sd_bus* bus = nullptr;
    int result = sd_bus_default_system(&bus);
    if (result < 0) {
        devices_log()->debug("{} system bus unavailable: {}", function_prefix(), result);
        return nullptr;
    }
    return SystemBus(bus);
}

void set_unit_file_enabled(const std::string& unit, bool enable) {
    auto bus = open_system_bus();
    if (!bus) return;
    BusError error;
    sd_bus_message* reply = nullptr;
    int result =
        enable ? sd_bus_call_method(bus.get(), destination, manager_path, manager_interface,
                                    "EnableUnitFiles", &error.error, &reply, "asbb", 1, unit.c_str(), 0, 1)
               : sd_bus_call_method(bus.get(), destination, manager_path, manager_interface,
                                    "DisableUnitFiles", &error.error, &reply, "asb", 1, unit.c_str(), 0);
    Message owned_reply(reply);
    if (result < 0) {
        devices_log()->warn("{} {} {} failed: {}", function_prefix(), enable ? "enable" : "disable", unit,
                            error.text());
    }
}

int call_unit_method(const std::string& unit, const std::string& method) {
    auto bus = open_system_bus();
    if (!bus) return -1;
    BusError error;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_call_method(bus.get(), destination, manager_path, manager_interface, method.c_str(),
                                    &error.error, &reply, "ss", unit.c_str(), job_mode);
    Message owned_reply(reply);
    if (result < 0) devices_log()->warn("{} {} {} failed: {}", function_prefix(), method, unit, error.text());
    return result;
}

int start_unit(const std::string& unit) {
    set_unit_file_enabled(unit, true);
    return call_unit_method(unit, "StartUnit");
}

int stop_unit(const std::string& unit) {
    int result = call_unit_method(unit, "StopUnit");
    set_unit_file_enabled(unit, false);
    return result;
}

bool is_unit_active(const std::string& unit) {
    auto bus = open_system_bus();
    if (!bus) return false;

    BusError error;
    Message reply;
    if (call_with_timeout(bus.get(), manager_path, manager_interface, "GetUnit", error, reply, "s",
                          unit.c_str()) < 0) {
        devices_log()->debug("{} {} not loaded: {}", function_prefix(), unit, error.text());
        return false;
    }
    const char* path = nullptr;
    if (sd_bus_message_read(reply.get(), "o", &path) < 0 || path == nullptr) return false;
    std::string unit_path(path);

    BusError property_error;
    Message property;
    if (call_with_timeout(bus.get(), unit_path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                          property_error, property, "ss", unit_interface, "ActiveState") < 0) {
        devices_log()->debug("{} ActiveState of {} unreadable: {}", function_prefix(), unit,
                             property_error.text());
        return false;
    }
    const char* state = nullptr;
    if (sd_bus_message_read(property.get(), "v", "s", &state) < 0 || state == nullptr) return false;
    return std::string_view(state) == "active";
}
