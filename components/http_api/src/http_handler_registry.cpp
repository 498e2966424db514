/*
 * Keeps handlers under their names and sends a request path to the get or set of the handler it
 * names; false means that no handler or operation matched and reply is untouched.
 */
#include "http_api/http_handler_registry.h"

void HttpHandlerRegistry::add(std::shared_ptr<IHttpHandler> handler) {
    auto name = handler->name();
    handlers_.emplace(std::move(name), std::move(handler));
}

bool HttpHandlerRegistry::handle(const std::string& path, const nlohmann::json& request,
                                 nlohmann::json& reply) const {
    // For "/api/stub/get" the slashes found are at 4 and 9, which leaves "stub" as the name and
    // "get" as the operation. A trailing slash stays in the operation, so "get/" matches nothing.
    auto first = path.find('/', 1);
    if (first == std::string::npos) return false;
    auto second = path.find('/', first + 1);
    if (second == std::string::npos) return false;

    auto found = handlers_.find(path.substr(first + 1, second - first - 1));
    if (found == handlers_.end()) return false;
    auto operation = std::string_view(path).substr(second + 1);
    auto& handler = *found->second;

    if (operation == "get") {
        reply = handler.get();
        return true;
    }
    if (operation == "set") {
        auto result = handler.set(request);
        if (result) {
            reply = {{"status", "ok"}};
        } else {
            reply = {{"status", "err"}, {"message", result.error()}};
        }
        return true;
    }
    return false;
}
