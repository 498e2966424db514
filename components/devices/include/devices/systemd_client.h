#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

// Starting, stopping and querying systemd units through the manager on the system bus (sd-bus). No
// state: each operation opens a connection of its own and closes it at the end, and never waits longer
// than its time-out, the connection's set-up included, whatever the bus daemon or the manager do. Any
// thread may call; unit names are fixed texts of this program.

struct sd_bus;

struct SystemBusUnref {
    void operator()(sd_bus* bus) const;
};
using SystemBus = std::unique_ptr<sd_bus, SystemBusUnref>;

// Queries run on the UI thread, so a stalled bus may hold one only this long, all its calls together.
inline constexpr std::chrono::milliseconds bus_query_timeout{500};
// Each enable, disable, start or stop, on a worker thread.
inline constexpr std::chrono::milliseconds bus_job_timeout{3000};

// A new connection to the system bus (being set up), or none when it cannot be reached.
SystemBus open_system_bus();

// EnableUnitFiles([unit], runtime false, force true) or DisableUnitFiles([unit], runtime false); the
// outcome is only logged.
void set_unit_file_enabled(const std::string& unit, bool enable);

// The manager method (StartUnit, StopUnit ...) with (unit, "replace"): sd-bus's result (negative errno on
// failure), or -1 without a bus.
int call_unit_method(const std::string& unit, const std::string& method);

// Enables the unit file, then starts the unit; the StartUnit result. An enable that fails still starts.
int start_unit(const std::string& unit);

// Stops the unit, then disables its unit file; the StopUnit result.
int stop_unit(const std::string& unit);

// Whether the unit is loaded and its ActiveState is "active". Every failure (no bus, unit not loaded,
// no answer within bus_query_timeout) answers false.
bool is_unit_active(const std::string& unit);
// Whether any of the units is active, asked in order within one bus_query_timeout.
bool any_unit_active(std::initializer_list<const char*> units);
