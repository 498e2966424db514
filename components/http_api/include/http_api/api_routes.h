#pragma once

#include <httplib.h>
#include <spdlog/logger.h>

#include <memory>

#include "http_api/http_handler_registry.h"

// Routes POST and then GET of "/api/.*" to the registry, logging on the given logger. Replies are JSON:
// the handler's answer (200), 404 {"error": "invalid path"}, 400 {"error": "invalid JSON format"} for a
// POST body that is not exactly one JSON text (a NUL byte or anything after the text included), and 500
// {"error": "internal server error"} for anything a handler throws. A request body is never written to the
// log, as it may hold a password. A body nested deeper than kMaxBodyDepth levels of arrays and objects is
// answered as one that is not JSON.
constexpr int kMaxBodyDepth = 32;

void register_api_routes(httplib::Server& server, const HttpHandlerRegistry& registry,
                         std::shared_ptr<spdlog::logger> logger);
