/*
 * Brings the program up step by step, runs the chosen UI application on the calling thread and
 * takes everything down again. Each step feeds the next: the command line decides whether to
 * start, the configuration file gives the log settings, and these go to each component's init. The
 * monitors, the HTTP registry and the periodic tasks are gathered first and handed to the
 * supervisor thread just before the application runs. The key-value store carries settings and the
 * exit flag between the parts.
 */
#include "lumeno/lumeno_main.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <array>
#include <csignal>

#include "ax_sys_api.h"
#include "axbuf/axframe_reader.h"
#include "devices/devices_logger.h"
#include "hostinfo/hi_hub.h"
#include "hostinfo/hi_udp_comm_channel.h"
#include "http_api/supervisor_thread.h"
#include "led_strip/led_strip_http_h.h"
#include "led_strip/led_strip_supervisor.h"
#include "lumeno/configuration_file.h"
#include "lumeno/logging_setup.h"
#include "lumeno/lumeno_options.h"
#include "lumeno/setup_handover.h"
#include "lumeno/startup_settings.h"
#include "lumeno/ui_choice.h"
#include "monitor/default_basic_monitor.h"
#include "monitor/key_monitor_factory.h"
#include "tools/exit_signals.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/worker_pool.h"
#include "u8g2_main/ui_u8g2_app_wifi.h"
#include "usb_screen/usb_screen_handle.h"
#include "userapp/user_app_manager.h"

namespace {

constexpr std::array<int, 3> stop_signals{SIGTERM, SIGINT, SIGABRT};

// An application that throws still gets the stop sequence: the supervisor only ends through it.
int run_ui_app(IUIApp& app, spdlog::logger& log) {
    // Both handlers log and fall through to -1, so the caller goes on to its stop sequence as
    // after a normal return.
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

// Capturing by reference is enough, since the function is called only while this call lasts; it
// returns a copy.
int lumeno_main(const std::vector<std::string>& args, const StartupDeps& deps) {
    return lumeno_main(args, [&deps] { return deps; });
}

int lumeno_main(const std::vector<std::string>& args, const std::function<StartupDeps()>& make_deps) {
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

    // Has to come before the logging set-up, which reads its level, type and file from here.
    open_configuration_file(tools::fixed_path("/etc/kvm/lumeno.toml"));

    auto main_logger = std::make_shared<DefaultLogger2>("main");
    auto logging = set_up_logging(*options, *main_logger);
    // There is no usable logger at this point, so the reason goes to standard error.
    if (!logging) {
        fmt::print(stderr, "{}\n", logging.error());
        return 1;
    }
    auto& log = *main_logger->get_logger();
    devices_logger().init(logging->level, logging->type, logging->file);
    log.debug("main function start");
    log.debug("logger initialized with level: {}",
              spdlog::level::to_string_view(spdlog::level::from_str(logging->level)));
    // Placed after the logging set-up because its answer goes to the log, and before the
    // dependencies are made.
    if (options->ghchk) {
        log.info("--ghchk feature disabled in build");
        return 0;
    }

    const StartupDeps deps = make_deps();
    auto& store = KVStore::instance();
    log.debug("-- HW:{}", deps.hardware.name());
    // May change i18n.lang and ui.setup, so the settings are read only after it; otherwise this
    // start would still use the old language.
    hand_over_setup(log);
    auto settings = read_startup_settings();
    log.debug("-- framebuffer: {}", settings.fb);
    copy_settings_to_store(settings, log);

    log.debug("scanning input devices...");
    auto input = find_input_devices(scan_input_devices());
    log.debug("-- rotary: {} rokey: {} tp: {}", input.rotary, input.rokey, input.tp);
    store.set("i18n_lang", settings.lang);
    log.debug("-- i18n: {}", settings.lang);

    // The services, in their order. The OLED Wi-Fi sub-app is the key monitor's first observer ("wifi"),
    // whichever UI runs.
    AXFrameReader::instance().init(logging->level, logging->type, logging->file);
    // Shared between the key monitor, which observes through it, and the start context, which
    // passes it to the OLED application.
    auto oled_wifi_app = std::make_shared<UIU8G2AppWifi>();
    std::vector<std::shared_ptr<IMonitor>> monitors;
    auto status_monitor = std::make_shared<DefaultBasicMonitor>();
    status_monitor->init(logging->level, logging->type, logging->file);
    monitors.push_back(status_monitor);
    auto key_monitor = make_key_monitor({.version = settings.key_version,
                                         .chip = settings.key_bus,
                                         .line = settings.key_num,
                                         .active = settings.key_active,
                                         .lpt_ms = settings.key_lpt,
                                         .llpt_ms = settings.key_llpt,
                                         .period_ms = 30});
    (void)key_monitor->add_observer("wifi", oled_wifi_app);
    AX_SYS_Init();
    // This channel is optional: if it cannot be set up, start-up goes on with a warning.
    try {
        (void)HIHub::instance().add_channel(std::make_shared<HIUDPCommChannel>(65502));
    } catch (const std::exception&) {
        log.warn("UDPCC setup failed!");
    }
    // Lives in this function while the supervisor holds only a pointer to it, so the supervisor
    // has to be joined before the function returns.
    HttpHandlerRegistry registry;
    registry.add(std::make_shared<USBScreenHandle>());
    registry.add(std::make_shared<LedStripHttpH>());

    UiStartContext context{settings.fb, input, logging->level, logging->type, logging->file, oled_wifi_app};
    // Adds the chosen application's observers and handlers, so it comes before the monitors and
    // the registry go to the supervisor.
    auto chosen = choose_ui_app(deps, context, registry, UiObserved{*status_monitor, *key_monitor}, log);
    if (!chosen) {
        log.error("could not find any ui app");
        return -1;
    }
    // User apps are initialised only when the LVGL application was chosen; under the OLED one this
    // manager is left alone.
    if (chosen->observer_name == "lvglapp") UserAppManager::instance().init(main_logger);
    monitors.push_back(key_monitor);

    // Cleared before the supervisor starts, so that a value left at true cannot end it at once.
    store.set_bool("need_exit", false);
    auto led_strip = std::make_shared<LedStripSupervisor>();
    led_strip->init(logging->level, logging->type, logging->file);
    // The monitors are moved in, status first and key second, so the local list is not to be used
    // after this.
    SupervisorThread::InitReso supervision{.monitors = std::move(monitors),
                                           .registry = &registry,
                                           .log_level = logging->level,
                                           .log_type = logging->type,
                                           .log_file = logging->file,
                                           .port = settings.http_port,
                                           .tasks = {{"hihub", 1000, [] { HIHub::instance().poll(); }},
                                                     {"ledstrip", 100, [led_strip] { led_strip->step(); }}}};
    // From here only the task holds it, so the supervisor thread destroys it, after a running worker.
    led_strip.reset();
    SupervisorThread supervisor;
    // Moving the record hands over the tasks as well, and with them the last reference to the LED
    // strip supervisor.
    supervisor.start(std::move(supervision));
    log.debug("run ui app");
    // Blocks until the application ends; its result is kept through the stop below and becomes the
    // program's.
    int result = run_ui_app(*chosen->app, log);
    log.debug("app return: {}", result);

    // The order matters: pool workers finish while the supervisor is still running, then the flag
    // tells it to end, and it is joined before AX_SYS_Deinit so that its thread no longer runs
    // when the system layer is shut down.
    worker_pool()->join();
    store.set_bool("need_exit", true);
    log.debug("Wait for other threads to exit");
    supervisor.join();
    AX_SYS_Deinit();
    return result;
}
