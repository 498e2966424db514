#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

// One endpoint family of the local HTTP API, reached at /api/<name>/get and /api/<name>/set. get and set may
// run at the same time on different server threads: each handler guards its own state.
class IHttpHandler {
  public:
    virtual ~IHttpHandler() = default;

    // The handler's current state, normally a JSON object.
    virtual nlohmann::json get() = 0;
    // Applies a change; the error text says why it was refused.
    virtual std::expected<void, std::string> set(const nlohmann::json& request) = 0;
    // The path key.
    virtual std::string name() = 0;
};
