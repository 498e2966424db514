#pragma once

#include <httplib.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

#include "http_api/http_handler_registry.h"
#include "http_api/local_http_server.h"

// Handlers behind the real local API on the loopback, with a client for it. The sandbox gives each
// test its own network, so the appliance's port is free.
struct LoopbackApi {
    ~LoopbackApi() {
        if (server) server->stop();
    }

    // Adds the handler and starts serving; false when the port cannot be bound.
    bool serve(std::shared_ptr<IHttpHandler> handler) {
        registry.add(std::move(handler));
        server = std::make_unique<LocalHttpServer>(
            registry,
            std::make_shared<spdlog::logger>("http", std::make_shared<spdlog::sinks::null_sink_mt>()));
        if (!server->start(65501)) return false;
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        return true;
    }

    HttpHandlerRegistry registry;
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<httplib::Client> client;
};
