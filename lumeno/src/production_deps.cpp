#include "lumeno/startup_deps.h"
#include "u8g2_main/ui_u8g2_app.h"

namespace {

// The OLED application on the first display found, with its Wi-Fi sub-app as the "wifi" handler.
UiAppCandidate oled_app(const UiStartContext& context) {
    auto app = std::make_shared<UIU8G2App>();
    UiAppCandidate candidate{app, app, UIU8G2App::InitReso{0, 0, context.oled_wifi_app}, {app}, app, app};
    if (context.oled_wifi_app) candidate.handlers.push_back(context.oled_wifi_app);
    return candidate;
}

}  // namespace

StartupDeps production_deps() {
    // The LVGL application is added here once it is built.
    return StartupDeps{HardwareInfo::instance(), oled_app, {}};
}
