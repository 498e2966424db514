#include "lumeno/lumeno_main.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <array>
#include <csignal>

#include "ax_sys_api.h"
#include "http_api/supervisor_thread.h"
#include "lumeno/configuration_file.h"
#include "lumeno/logging_setup.h"
#include "lumeno/lumeno_options.h"
#include "lumeno/setup_handover.h"
#include "lumeno/startup_settings.h"
#include "lumeno/ui_choice.h"
#include "tools/exit_signals.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/worker_pool.h"

namespace {

constexpr std::array<int, 3> stop_signals{SIGTERM, SIGINT, SIGABRT};

// An application that throws still gets the stop sequence: the supervisor only ends through it.
int run_ui_app(IUIApp& app, spdlog::logger& log) {
    try {
        return app.run();
    } catch (const std::exception& error) {
        log.error("ui app failed: {}", error.what());
    } catch (...) {
        log.error("ui app failed: unknown exception");
    }
    return -1;
}

}  // namespace

int lumeno_main(const std::vector<std::string>& args, const StartupDeps& deps) {
    // A write to a closed peer must fail with an error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    install_exit_signals(stop_signals);

    auto options = parse_lumeno_options(args);
    if (!options) {
        fmt::print(stderr, "{}\n", options.error());
        return 1;
    }
    if (options->help) {
        fmt::print("{}\n", options->help_text);
        return 0;
    }
    if (options->version) {
        fmt::print("{}\n", version_line());
        return 0;
    }

    open_configuration_file(tools::fixed_path("/etc/kvm/lumeno.toml"));

    DefaultLogger2 main_logger("main");
    auto logging = set_up_logging(*options, main_logger);
    if (!logging) {
        fmt::print(stderr, "{}\n", logging.error());
        return 1;
    }
    auto& log = *main_logger.get_logger();
    log.debug("main function start");
    log.debug("logger initialized with level: {}",
              spdlog::level::to_string_view(spdlog::level::from_str(logging->level)));
    if (options->ghchk) {
        log.info("--ghchk feature disabled in build");
        return 0;
    }

    auto& store = KVStore::instance();
    log.debug("-- HW:{}", deps.hardware.name());
    hand_over_setup(log);
    auto settings = read_startup_settings();
    log.debug("-- framebuffer: {}", settings.fb);
    copy_settings_to_store(settings, log);

    log.debug("scanning input devices...");
    auto input = find_input_devices(scan_input_devices());
    log.debug("-- rotary: {} rokey: {} tp: {}", input.rotary, input.rokey, input.tp);
    store.set("i18n_lang", settings.lang);
    log.debug("-- i18n: {}", settings.lang);

    // The services, in their order. Those not listed here join at their place as they are built: the
    // frame reader and its logger before the OLED Wi-Fi sub-app; the sub-app; the status monitor, first in
    // the monitor list; the key monitor chosen by indev.key.version, with the sub-app as observer "wifi".
    std::vector<std::shared_ptr<IMonitor>> monitors;
    AX_SYS_Init();
    // The host-info UDP channel on port 65502 joins here ("UDPCC setup failed!" when it cannot be made).
    HttpHandlerRegistry registry;
    // The "usbscreen" and then the "ledstrip" handler join the registry here.

    UiStartContext context{settings.fb, input, logging->level, logging->type, logging->file};
    auto chosen = choose_ui_app(deps, context, registry, log);
    if (!chosen) {
        log.error("could not find any ui app");
        return -1;
    }
    // The key monitor joins the monitor list here, behind the status monitor.

    store.set_bool("need_exit", false);
    SupervisorThread::InitReso supervision{.monitors = std::move(monitors),
                                           .registry = &registry,
                                           .log_level = logging->level,
                                           .log_type = logging->type,
                                           .log_file = logging->file,
                                           .port = settings.http_port,
                                           .tasks = {}};
    // The host-info poll (1000 ms) and the LED-strip supervision (100 ms) join supervision.tasks here, in
    // this order, behind the monitors.
    SupervisorThread supervisor;
    supervisor.start(std::move(supervision));
    log.debug("run ui app");
    int result = run_ui_app(*chosen->app, log);
    log.debug("app return: {}", result);

    worker_pool()->join();
    store.set_bool("need_exit", true);
    log.debug("Wait for other threads to exit");
    supervisor.join();
    AX_SYS_Deinit();
    return result;
}
