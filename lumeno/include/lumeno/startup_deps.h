#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/hardware_info.h"
#include "http_api/ihttp_handler.h"
#include "lumeno/input_devices.h"
#include "monitor/ikey_status_obs.h"
#include "monitor/isys_basic_status_obs.h"
#include "tools/logger.h"
#include "u8g2_main/ui_u8g2_app_wifi.h"
#include "ui_app/iui_app.h"

// What start-up has found by the time it chooses the UI application.
struct UiStartContext {
    std::string fb;  // ui.fb, as configured
    InputDevices input;
    std::string log_level;
    std::string log_type;
    std::string log_file;
    // The OLED Wi-Fi sub-app made among the services; the OLED application drives it.
    std::shared_ptr<UIU8G2AppWifi> oled_wifi_app;
};

// A UI application as start-up drives it: its logger is initialised before the probe, init receives the
// start record, and once it is chosen it observes the status (and, the OLED application, the key) and its
// HTTP handlers join the registry in this order.
struct UiAppCandidate {
    std::shared_ptr<IUIApp> app;
    std::shared_ptr<ILogger> logger;
    std::any init_record;
    std::vector<std::shared_ptr<IHttpHandler>> handlers;
    std::shared_ptr<ISysBasicStatusObs> status_observer;
    std::shared_ptr<IKeyStatusObs> key_observer;
};

using UiAppFactory = std::function<UiAppCandidate(const UiStartContext&)>;

// What lumeno's start-up takes from outside: the hardware edition and the two UI applications. A factory
// left empty means that application is not part of this build.
struct StartupDeps {
    HardwareInfo hardware;
    UiAppFactory oled_app;  // UIU8G2App with the "ui" and "wifi" handlers
    UiAppFactory lvgl_app;  // UILVGLApp with the "ui", "wifi" and "lvtime" handlers
};

// The appliance's own: the edition read from the bridge and the UI applications built in.
StartupDeps production_deps();
