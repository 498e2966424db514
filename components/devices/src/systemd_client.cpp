/*
 * Talks to systemd's manager over the system D-Bus to start, stop, enable, disable and query
 * units. Changes go through call_manager, which uses a connection for one request, while
 * any_unit_active keeps one connection for its whole list. A failed change is logged and, for the
 * start or stop itself, returned as a negative number; a query that fails counts as not active.
 */
#include "devices/systemd_client.h"

#include <systemd/sd-bus.h>

#include "bounded_bus.h"
#include "devices/devices_logger.h"
#include "tools/location_prefix.h"

namespace {

constexpr const char* manager_path = "/org/freedesktop/systemd1";
constexpr const char* manager_interface = "org.freedesktop.systemd1.Manager";
constexpr const char* unit_interface = "org.freedesktop.systemd1.Unit";
constexpr const char* job_mode = "replace";

// One manager method on a connection of its own: sd-bus's result, or -1 without a bus.
template <class... Args>
int call_manager(const char* method, BusError& error, const char* signature, Args... args) {
    BoundedBus bus(bus_job_timeout);
    if (!bus) return -1;
    Message request = bus.method_call(manager_path, manager_interface, method);
    if (!request) return -ENOMEM;
    // The variadic call reads its arguments by the signature, so their types must match it: a C
    // string for s, an int for b.
    int result = sd_bus_message_append(request.get(), signature, args...);
    if (result < 0) return result;
    Message reply;
    return bus.call(request.get(), error, reply);
}

// Takes two calls: GetUnit yields the unit's object path, which is needed to read ActiveState
// through the Properties interface. GetUnit finds loaded units only, so an error there is an
// ordinary no and is logged at debug level.
bool unit_active(BoundedBus& bus, const char* unit) {
    BusError error;
    Message request = bus.method_call(manager_path, manager_interface, "GetUnit");
    Message reply;
    if (!request || sd_bus_message_append(request.get(), "s", unit) < 0 ||
        bus.call(request.get(), error, reply) < 0) {
        devices_log()->debug("{} {} not loaded: {}", function_prefix(), unit, error.text());
        return false;
    }
    const char* path = nullptr;
    // The path points into reply, which therefore has to live until the next request is built.
    if (sd_bus_message_read(reply.get(), "o", &path) < 0 || path == nullptr) return false;

    BusError property_error;
    request = bus.method_call(path, "org.freedesktop.DBus.Properties", "Get");
    Message property;
    if (!request || sd_bus_message_append(request.get(), "ss", unit_interface, "ActiveState") < 0 ||
        bus.call(request.get(), property_error, property) < 0) {
        devices_log()->debug("{} ActiveState of {} unreadable: {}", function_prefix(), unit,
                             property_error.text());
        return false;
    }
    const char* state = nullptr;
    if (sd_bus_message_read(property.get(), "v", "s", &state) < 0 || state == nullptr) return false;
    // Other states, such as activating or failed, count as not active.
    return std::string_view(state) == "active";
}

}  // namespace

void SystemBusUnref::operator()(sd_bus* bus) const {
    sd_bus_unref(bus);
}

SystemBus open_system_bus() {
    sd_bus* bus = nullptr;
    int result = sd_bus_open_system(&bus);
    if (result < 0) {
        devices_log()->debug("{} system bus unavailable: {}", function_prefix(), result);
        return nullptr;
    }
    return SystemBus(bus);
}

void set_unit_file_enabled(const std::string& unit, bool enable) {
    BusError error;
    // An array is written as its length and then its items: 1 and the unit name. The flags after
    // it are runtime 0, which makes the change outlast a reboot, and, for enabling, force 1, which
    // replaces conflicting links.
    int result = enable ? call_manager("EnableUnitFiles", error, "asbb", 1, unit.c_str(), 0, 1)
                        : call_manager("DisableUnitFiles", error, "asb", 1, unit.c_str(), 0);
    if (result < 0) {
        devices_log()->warn("{} {} {} failed: {}", function_prefix(), enable ? "enable" : "disable", unit,
                            error.text());
    }
}

int call_unit_method(const std::string& unit, const std::string& method) {
    BusError error;
    int result = call_manager(method.c_str(), error, "ss", unit.c_str(), job_mode);
    if (result < 0) devices_log()->warn("{} {} {} failed: {}", function_prefix(), method, unit, error.text());
    return result;
}

int start_unit(const std::string& unit) {
    // Enabling concerns later boots, so its failure is only logged and the start is still tried.
    set_unit_file_enabled(unit, true);
    return call_unit_method(unit, "StartUnit");
}

int stop_unit(const std::string& unit) {
    int result = call_unit_method(unit, "StopUnit");
    set_unit_file_enabled(unit, false);
    return result;
}

bool is_unit_active(const std::string& unit) {
    return any_unit_active({unit.c_str()});
}

bool any_unit_active(std::initializer_list<const char*> units) {
    BoundedBus bus(bus_query_timeout);
    if (!bus) return false;
    for (const char* unit : units) {
        if (unit_active(bus, unit)) return true;
    }
    return false;
}
