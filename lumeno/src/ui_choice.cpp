#include "lumeno/ui_choice.h"

#include <filesystem>

#include "tools/fixed_path.h"

namespace {

bool exists(const std::string& fixed) {
    std::error_code error;
    return std::filesystem::exists(tools::fixed_path(fixed), error);
}

// Probes and starts the application; its handlers are registered once it has started.
bool start(UiAppCandidate& candidate, const char* name, const UiStartContext& context,
           HttpHandlerRegistry& registry, spdlog::logger& log) {
    if (!candidate.app) return false;
    if (candidate.logger) candidate.logger->init(context.log_level, context.log_type, context.log_file);
    if (!candidate.app->probe()) return false;
    log.debug("try to load {}", name);
    if (!candidate.app->init(std::move(candidate.init_record))) return false;
    for (auto& handler : candidate.handlers) registry.add(std::move(handler));
    return true;
}

}  // namespace

std::optional<ChosenUiApp> choose_ui_app(const StartupDeps& deps, const UiStartContext& context,
                                         HttpHandlerRegistry& registry, spdlog::logger& log) {
    bool slow_oled = exists("/dev/shm/corvane/ui/u8g2f1") && exists("/dev/shm/corvane/ui/u8g2f2");
    if (deps.hardware.is_harl() && !slow_oled) {
        log.debug("try to use UIU8G2App");
        if (!deps.oled_app) {
            log.debug("UIU8G2App is not part of this build");
        } else {
            auto candidate = deps.oled_app(context);
            // Registering it as status and key observer belongs here, with the monitors.
            if (start(candidate, "UIU8G2App", context, registry, log))
                return ChosenUiApp{candidate.app, "u8g2app"};
        }
    }

    log.debug("try to use UILVGLApp");
    if (!exists(context.fb)) {
        log.warn("fb {} not found", context.fb);
        return std::nullopt;
    }
    if (!deps.lvgl_app) {
        log.debug("UILVGLApp is not part of this build");
        return std::nullopt;
    }
    auto candidate = deps.lvgl_app(context);
    // Registering it as status observer and starting UserAppManager belong here, once both exist.
    if (start(candidate, "UILVGLApp", context, registry, log)) return ChosenUiApp{candidate.app, "lvglapp"};
    return std::nullopt;
}
