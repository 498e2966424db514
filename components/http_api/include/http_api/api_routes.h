#pragma once

#include <httplib.h>
#include <spdlog/logger.h>

#include "http_api/http_handler_registry.h"

// A body nested deeper than this many levels of arrays and objects is answered as one that is not JSON.
constexpr int kMaxBodyDepth = 32;

// Answers one request on a path of "/api/.*" by its method, path and body, logging on the given logger:
// what the server calls for each, and what a caller without a socket can call. GET and POST go to the
// registry; PUT, PATCH, DELETE and OPTIONS are refused. Replies are JSON: the handler's answer (200), 404
// {"error": "invalid path"}, 400 {"error": "invalid JSON format"} for a POST body that is not exactly one
// JSON text (a NUL byte or anything after the text included), 405 {"error": "method not allowed"} and 500
// {"error": "internal server error"} for anything a handler throws. A request body is never written to
// the log, as it may hold a password.
void answer_api_request(const httplib::Request& request, httplib::Response& response,
                        const HttpHandlerRegistry& registry, spdlog::logger& log);
