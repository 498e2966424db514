#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "http_api/ihttp_handler.h"

// The handlers of the local HTTP API by name. Filled by start-up before the server runs and only read while
// it runs, so it needs no lock.
class HttpHandlerRegistry {
  public:
    // Adds the handler under its name; a name already present keeps its first handler.
    void add(std::shared_ptr<IHttpHandler> handler);

    // Dispatches "/api/<name>/get" or "/api/<name>/set" (the first segment is not looked at). A get fills
    // the reply with the handler's state; a set with {"status": "ok"} or {"message": ..., "status": "err"}.
    // False, with the reply untouched, for an unknown name, another operation or a malformed path.
    // Whatever the handler throws passes through.
    bool handle(const std::string& path, const nlohmann::json& request, nlohmann::json& reply) const;

  private:
    std::map<std::string, std::shared_ptr<IHttpHandler>> handlers_;
};
