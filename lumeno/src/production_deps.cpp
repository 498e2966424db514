#include "lumeno/startup_deps.h"
#include "lvgl_main/app/ui_lvgl_app.h"
#include "lvgl_main/handlers/lvgl_time_format.h"
#include "lvgl_main/handlers/lvgl_wifi.h"
#include "tools/fixed_path.h"
#include "u8g2_main/ui_u8g2_app.h"

namespace {

// The OLED application on the first display found, with its Wi-Fi sub-app as the "wifi" handler.
UiAppCandidate oled_app(const UiStartContext& context) {
    auto app = std::make_shared<UIU8G2App>();
    UiAppCandidate candidate{app, app, UIU8G2App::InitReso{0, 0, context.oled_wifi_app}, {app}, app, app};
    if (context.oled_wifi_app) candidate.handlers.push_back(context.oled_wifi_app);
    return candidate;
}

// The touchscreen application on the configured framebuffer and the event devices found, with its "ui",
// "wifi" and "lvtime" handlers. The devices are the appliance's fixed paths.
UiAppCandidate lvgl_app(const UiStartContext& context) {
    auto app = std::make_shared<UILVGLApp>();
    UILVGLApp::InitReso reso{tools::fixed_path(context.fb), tools::fixed_path(context.input.rotary),
                             tools::fixed_path(context.input.rokey), tools::fixed_path(context.input.tp)};
    return UiAppCandidate{app,  app,
                          reso, {app, std::make_shared<LvglWifi>(), std::make_shared<LvglTimeFormat>()},
                          app,  nullptr};
}

}  // namespace

StartupDeps production_deps() {
    return StartupDeps{HardwareInfo::instance(), oled_app, lvgl_app};
}
