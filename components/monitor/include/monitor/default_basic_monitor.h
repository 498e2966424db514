#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "monitor/ibasic_monitor.h"
#include "monitor/interface_addresses.h"
#include "monitor/web_api_client.h"
#include "tools/clock.h"
#include "tools/logger.h"

class CounterSamples;

// The appliance's status monitor: server type, addresses, USB gadget, HDMI signal, the web service's
// stream status, CPU load and traffic rates. Polled every 100 ms, it runs a status cycle once a second (on
// every tenth update) once the server type is known, and never reports an error.
class DefaultBasicMonitor : public IBasicMonitor, public ILogger {
  public:
    using InterfaceLister = std::function<std::optional<std::vector<InterfaceAddress>>()>;

    struct InitReso {
        tools::MonotonicClock clock;  // times the CPU and traffic samples
        InterfaceLister interfaces;   // the interface-address list
    };

    // With the steady clock and the system's interface list.
    DefaultBasicMonitor();
    explicit DefaultBasicMonitor(InitReso reso);
    ~DefaultBasicMonitor() override;

    std::error_code update() override;

    // Logs as "DefaultBasicMonitor"; before init nothing is logged.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

  protected:
    bool check_server_type() override;
    void refresh_usb_gadget() override;
    void refresh_hdmi() override;
    void refresh_ip_addresses() override;
    void refresh_resolution() override;
    void refresh_stream_type() override;
    void refresh_fps() override;
    void refresh_quality() override;
    void refresh_bitrate() override;
    void refresh_delay() override;
    void refresh_cpu_load() override;
    void refresh_tx_rate() override;
    void refresh_rx_rate() override;

  private:
    // Fetches and parses the stream status into api_reply_.
    void request_status();
    std::optional<int32_t> reply_int(std::initializer_list<const char*> path) const;

    InitReso reso_;
    DefaultLogger2 logger_{"DefaultBasicMonitor"};
    bool server_type_known_ = false;
    int cycle_counter_ = 0;
    // Made at the first status request, when the logger is set up.
    std::optional<WebApiClient> web_api_;
    // The parsed reply of the last status request; empty when it failed.
    std::optional<nlohmann::json> api_reply_;
    std::unique_ptr<CounterSamples> cpu_;
    std::unique_ptr<CounterSamples> traffic_;
};
