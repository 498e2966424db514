#pragma once

#include <system_error>

// Errors of the key monitors' observer registry (category "KeyMonitorError").
enum class KeyMonitorError {
    success = 0,
    exists = 1,
    not_found = 2,
    invalid = 3,
};

const std::error_category& key_monitor_category();
std::error_code make_error_code(KeyMonitorError error);

template <>
struct std::is_error_code_enum<KeyMonitorError> : std::true_type {};
