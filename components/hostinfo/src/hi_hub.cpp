#include "hostinfo/hi_hub.h"

HIHub& HIHub::instance() {
    static HIHub hub;
    return hub;
}

HIHub::HIHub() : channels_(1), handlers_(1) {
    channels_.max_load_factor(1.0F);
    handlers_.max_load_factor(1.0F);
}

HIHub::~HIHub() {
    handlers_.clear();
    channels_.clear();
}

Result<void, std::string> HIHub::add_channel(std::shared_ptr<IHICommChannel> channel) {
    if (!channel) return std::unexpected(std::string("nullptr"));
    std::lock_guard lock(mutex_);
    std::string key(channel->name());
    if (channels_.contains(key)) return std::unexpected(std::string("exists"));
    // A channel that did not start is kept all the same; it simply has nothing to hand over.
    (void)channel->init();
    channels_.emplace(std::move(key), std::move(channel));
    return {};
}

Result<void, std::string> HIHub::add_handler(std::shared_ptr<IHIProtocolHandler> handler) {
    if (!handler) return std::unexpected(std::string("nullptr"));
    std::lock_guard lock(mutex_);
    std::string key(handler->name());
    if (handlers_.contains(key)) return std::unexpected(std::string("exists"));
    handlers_.emplace(std::move(key), std::move(handler));
    return {};
}

void HIHub::poll() {
    std::lock_guard lock(mutex_);
    // Without handlers the data stays in the channels until one is registered.
    if (channels_.empty() || handlers_.empty()) return;
    for (const auto& [channel_name, channel] : channels_) {
        auto received = channel->take_received();
        if (!received) continue;
        for (const auto& [handler_name, handler] : handlers_) handler->parse(*received);
    }
}
