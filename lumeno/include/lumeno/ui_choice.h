#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <optional>
#include <string>

#include "http_api/http_handler_registry.h"
#include "lumeno/startup_deps.h"
#include "monitor/ibasic_monitor.h"
#include "monitor/ikey_monitor.h"

struct ChosenUiApp {
    std::shared_ptr<IUIApp> app;
    std::string observer_name;  // "u8g2app" or "lvglapp"
};

// The monitors the chosen application observes.
struct UiObserved {
    IBasicMonitor& status;
    IKeyMonitor& key;
};

// The OLED application first, on the first hardware family and unless both slow-frame markers exist;
// otherwise, or when it does not start, the LVGL application when the framebuffer exists. The chosen
// application observes the monitors under its name and its handlers join the registry. Nothing when neither
// starts.
std::optional<ChosenUiApp> choose_ui_app(const StartupDeps& deps, const UiStartContext& context,
                                         HttpHandlerRegistry& registry, const UiObserved& observed,
                                         spdlog::logger& log);
