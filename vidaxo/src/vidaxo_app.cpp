/*
 * Runs the whole life of the process, from options to the final clean-up. Configuration comes
 * before logging, since the log settings are read from it, and the bridge's format comes before
 * the Axera object, which is built with it. After that the run either dumps one raw frame or opens
 * the socket and starts the capture and watcher threads. Both threads share one data object and
 * are joined before the descriptors are closed.
 */
#include "vidaxo/vidaxo_app.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <memory>

#include "tools/exit_signals.h"
#include "tools/fixed_path.h"
#include "vidaxo/ax_modules.h"
#include "vidaxo/ax_vin_data.h"
#include "vidaxo/axera_util.h"
#include "vidaxo/bridge_format.h"
#include "vidaxo/capture_thread.h"
#include "vidaxo/config_file.h"
#include "vidaxo/crash_handler.h"
#include "vidaxo/log_settings.h"
#include "vidaxo/lt6911_thread.h"
#include "vidaxo/lt6911_util.h"
#include "vidaxo/process_objects.h"
#include "vidaxo/raw_dump.h"
#include "vidaxo/stop_signals.h"
#include "vidaxo/vidaxo_options.h"
#include "vidaxo/vin_socket.h"

namespace vidaxo {
namespace {

constexpr std::array<int, 2> stop_signals{SIGTERM, SIGINT};

void join(std::thread& thread) {
    if (thread.joinable()) thread.join();
}

}  // namespace

int run_vidaxo(int argc, const char* const* argv, const Sleeper& sleep) {
    // A client that hangs up must not end the daemon in the middle of a notice.
    std::signal(SIGPIPE, SIG_IGN);
    install_segv_handler();
    install_exit_signals(stop_signals);

    // Parsed before anything is created, so help, version and a bad option leave no configuration
    // file behind.
    auto options = parse_options(argc, argv);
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

    if (auto opened = open_config_file(tools::fixed_path(config_file_path)); !opened) {
        fmt::print(stderr, "{}\n", opened.error());
        return 1;
    }
    // A raw dump logs like debug mode: to the console at debug level.
    const LogSettings log_settings = choose_log_settings(options->debug || options->dump_raw);
    if (auto logging = setup_logging(log_settings); !logging) {
        fmt::print(stderr, "{}\n", logging.error());
        return 1;
    }
    auto& log = *main_logger->get_logger();

    install_stop_signal_handlers();

    auto data = std::make_shared<_ax_vin_data_t>();
    const BridgeFormat format = wait_bridge_format(log, sleep);
    data->width = format.width;
    data->height = format.height;
    data->fps = format.fps;
    data->listen_fd.store(-1, std::memory_order_release);
    // A negative value means no client; the bridge watcher idles until a descriptor is stored
    // here.
    data->client_fd.store(-1, std::memory_order_release);

    axera_util = std::make_unique<AxeraUtil>(format.width, format.height, format.fps);
    axera_util->init(log_settings.level, log_settings.type, log_settings.file);
    lt6911_util = std::make_unique<Lt6911Util>(tools::fixed_path(lt6911_default_dir));
    lt6911_util->init(log_settings.level, log_settings.type, log_settings.file);

    // Leaves before the socket and the threads exist, so a dump serves no client.
    if (options->dump_raw) return run_raw_dump(sleep, log, *data);

    const std::string socket_path = tools::fixed_path(vin_socket_path);
    auto epoll = open_vin_socket(*data, socket_path, log);
    if (!epoll) return -1;
    int epoll_fd = *epoll;
    if (!wait_ax_modules(sleep)) return -1;

    CaptureEvents events{};
    std::thread capture = start_capture_thread(epoll_fd, events, data);
    std::thread watcher = _lt6911_thread(data);
    // Blocks here for the normal run of the service: the watcher returns once running is false, or
    // early if it cannot set up its epoll.
    join(watcher);
    join(capture);

    // Closed only after both joins, as the capture thread was given epoll_fd and the shared data.
    close(data->listen_fd.load());
    close(epoll_fd);
    unlink(socket_path.c_str());
    log.flush();
    spdlog::shutdown();
    return 0;
}

}  // namespace vidaxo
