/*
 * Picks the one UI application to run, starts it and connects it to the rest of the program. The
 * OLED application is tried first where is_harl holds; if it does not start, control falls through
 * to the touchscreen one, which needs its framebuffer path to exist. Observers and HTTP handlers
 * are registered only after a successful start, so a rejected candidate leaves none behind. An
 * empty result means that neither application started.
 */
#include "lumeno/ui_choice.h"

#include <filesystem>

#include "tools/fixed_path.h"

namespace {

// With the error_code overload a failed lookup gives false instead of throwing, so a path that
// cannot be examined counts as absent.
bool exists(const std::string& fixed) {
    std::error_code error;
    return std::filesystem::exists(tools::fixed_path(fixed), error);
}

// Probes and starts the application.
bool start(UiAppCandidate& candidate, const char* name, const UiStartContext& context, spdlog::logger& log) {
    if (!candidate.app) return false;
    if (candidate.logger) candidate.logger->init(context.log_level, context.log_type, context.log_file);
    if (!candidate.app->probe()) return false;
    log.debug("try to load {}", name);
    // The record is moved into init, so a candidate can be started only once.
    return candidate.app->init(std::move(candidate.init_record));
}

void add_handlers(UiAppCandidate& candidate, HttpHandlerRegistry& registry) {
    for (auto& handler : candidate.handlers) registry.add(std::move(handler));
}

}  // namespace

std::optional<ChosenUiApp> choose_ui_app(const StartupDeps& deps, const UiStartContext& context,
                                         HttpHandlerRegistry& registry, const UiObserved& observed,
                                         spdlog::logger& log) {
    // Both marker files must exist to skip the OLED application; one alone changes nothing.
    bool slow_oled = exists("/dev/shm/corvane/ui/u8g2f1") && exists("/dev/shm/corvane/ui/u8g2f2");
    if (deps.hardware.is_harl() && !slow_oled) {
        log.debug("try to use UIU8G2App");
        if (!deps.oled_app) {
            log.debug("UIU8G2App is not part of this build");
        } else {
            auto candidate = deps.oled_app(context);
            if (start(candidate, "UIU8G2App", context, log)) {
                if (candidate.status_observer)
                    observed.status.add_observer("u8g2app", candidate.status_observer);
                if (candidate.key_observer) observed.key.add_observer("u8g2app", candidate.key_observer);
                add_handlers(candidate, registry);
                return ChosenUiApp{candidate.app, "u8g2app"};
            }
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
    if (!start(candidate, "UILVGLApp", context, log)) return std::nullopt;
    if (candidate.status_observer) observed.status.add_observer("lvglapp", candidate.status_observer);
    add_handlers(candidate, registry);
    return ChosenUiApp{candidate.app, "lvglapp"};
}
