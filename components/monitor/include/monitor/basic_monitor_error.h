#pragma once

#include <system_error>
#include <type_traits>

// Errors of the status monitor's observer registry (category "BasicMonitorError").
enum class BasicMonitorError {
    success = 0,
    invalid = 1,
    exists = 2,
    not_found = 3,
};

const std::error_category& basic_monitor_category();
std::error_code make_error_code(BasicMonitorError error);

template <>
struct std::is_error_code_enum<BasicMonitorError> : std::true_type {};
