#pragma once

#include <system_error>

// Anything the supervisor polls periodically (the status monitor, the key monitor).
class IMonitor {
public:
    virtual ~IMonitor() = default;

    // One monitoring step; a non-zero code is logged by the caller, and polling goes on.
    virtual std::error_code update() = 0;
};
