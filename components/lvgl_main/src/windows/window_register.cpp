/*
 * Creates windows by name from one process-wide registry: create() calls the matching factory each
 * time and returns nullopt for an unknown name.
 */
#include "lvgl_main/windows/window_register.h"

WindowRegister& WindowRegister::instance() {
    static WindowRegister registry;
    return registry;
}

std::optional<std::shared_ptr<IWindow>> WindowRegister::create(std::string_view name) const {
    auto factory = factories_.find(std::string(name));
    if (factory == factories_.end()) return std::nullopt;
    return factory->second();
}
