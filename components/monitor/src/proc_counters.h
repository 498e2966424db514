#pragma once

#include <optional>
#include <string>

#include "counter_samples.h"

// From the "cpu" line of /proc/stat: first the idle time (idle + iowait), second the total of user, nice,
// system, idle, iowait, irq, softirq and steal.
std::optional<CounterSamples::Counters> read_cpu_counters(const std::string& path);

// From /proc/net/dev: first the bytes received, second the bytes sent, each summed over eth0 and wlan0.
// Nothing when the file cannot be read or both sums are 0.
std::optional<CounterSamples::Counters> read_traffic_counters(const std::string& path);

// The busy share in percent, 0 to 100, between two CPU readings; 0 without a change in the total or when a
// counter went backwards.
float cpu_load_percent(const CounterSamples::Reading& before, const CounterSamples::Reading& after);

// Megabits per second for the bytes counted between the two readings; 0 when the counter went backwards.
float rate_mbit_s(uint64_t bytes_before, uint64_t bytes_after, std::chrono::steady_clock::duration interval);
