/*
 * Turns one HTTP request into one JSON reply, keeping no state between calls. The method decides
 * the way: a request is either refused outright or passed to serve, which parses the body where
 * one is expected, lets the registry fill the reply and dumps it. Each failure on that way sets
 * its own status and error body and is logged, and no exception from the parser or a handler gets
 * past serve.
 */
#include "http_api/api_routes.h"

#include <fmt/format.h>

namespace {

constexpr const char* json_type = "application/json";

// Only the error kind and the byte position: the parser's own message quotes the text it stopped at.
std::string parse_error_text(const nlohmann::json::parse_error& error) {
    // The body {"a":} gives "parse_error.101 at byte 6", counting bytes from 1.
    return fmt::format("parse_error.{} at byte {}", error.id, error.byte);
}

// Not derived from std::exception, so it can't be mistaken for a parser error; serve catches it by
// its type.
struct TooDeep {};

// The parser itself does not recurse, but copying and dumping a document do: a body nested deeper than
// the bound is refused while it is parsed, so no handler ever holds one.
nlohmann::json parse_body(const std::string& text) {
    auto bounded = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        // The outermost array or object opens at depth 0, so the 32nd level opens at 31 and
        // passes, and the 33rd opens at 32 and is refused.
        if (opens && depth >= kMaxBodyDepth) throw TooDeep{};
        return true;
    };
    // The flags make the parser throw on bad input and treat comments as errors. An empty body
    // throws too.
    return nlohmann::json::parse(text, bounded, true, false);
}

void refuse_body(const char* method, const std::string& why, const httplib::Request& request,
                 httplib::Response& response, spdlog::logger& log) {
    response.status = 400;
    response.set_content(R"({"error": "invalid JSON format"})", json_type);
    log.error("[{}] JSON parse error: {} (Client: {})", method, why, request.remote_addr);
}

void serve(const char* method, bool with_body, const httplib::Request& request, httplib::Response& response,
           const HttpHandlerRegistry& registry, spdlog::logger& log) {
    log.debug("[{}] Received request from {}: Path: {}", method, request.remote_addr, request.path);
    try {
        // Stays null for a GET, whose body is ignored.
        nlohmann::json body;
        if (with_body) {
            // The parser takes a NUL byte for the end of its input and would accept what stands before it.
            if (auto nul = request.body.find('\0'); nul != std::string::npos) {
                // Counted from 1 like the parser's positions: a NUL right after {} is found at
                // index 2 and logged as byte 3.
                refuse_body(method, fmt::format("NUL byte at byte {}", nul + 1), request, response, log);
                return;
            }
            // Covers the parsing alone, so a parse_error thrown inside a handler ends as 500 and
            // isn't blamed on the client's body.
            try {
                body = parse_body(request.body);
            } catch (const nlohmann::json::parse_error& error) {
                refuse_body(method, parse_error_text(error), request, response, log);
                return;
            } catch (const TooDeep&) {
                refuse_body(method, fmt::format("nested deeper than {} levels", kMaxBodyDepth), request,
                            response, log);
                return;
            }
        }
        nlohmann::json reply;
        if (!registry.handle(request.path, body, reply)) {
            response.status = 404;
            response.set_content(R"({"error": "invalid path"})", json_type);
            log.warn("[{}] Invalid API path requested: {}", method, request.path);
            return;
        }
        // dump throws on a string that is not valid UTF-8; the handlers below then answer 500.
        response.set_content(reply.dump(), json_type);
        response.status = 200;
        log.debug("[{}] Successful response (Status {}) for: {}", method, response.status, request.path);
    } catch (const std::exception& error) {
        // The exception's text goes to the log only, and the client gets a fixed message.
        response.status = 500;
        response.set_content(R"({"error": "internal server error"})", json_type);
        log.error("[{}] Unexpected error: {} (Path: {})", method, error.what(), request.path);
    } catch (...) {
        response.status = 500;
        response.set_content(R"({"error": "internal server error"})", json_type);
        log.error("[{}] Unexpected error: {} (Path: {})", method, "unknown exception", request.path);
    }
}

void refuse_method(const httplib::Request& request, httplib::Response& response, spdlog::logger& log) {
    response.status = 405;
    response.set_header("Allow", "GET, POST");
    response.set_content(R"({"error": "method not allowed"})", json_type);
    log.warn("[{}] Method not allowed: {}", request.method, request.path);
}

}  // namespace

void answer_api_request(const httplib::Request& request, httplib::Response& response,
                        const HttpHandlerRegistry& registry, spdlog::logger& log) {
    if (request.method == "POST") {
        serve("POST", true, request, response, registry, log);
    } else if (request.method == "GET" || request.method == "HEAD") {
        // A HEAD runs the handler's get and is logged as GET; the library sends the headers
        // without the body.
        serve("GET", false, request, response, registry, log);
    } else {
        refuse_method(request, response, log);
    }
}
