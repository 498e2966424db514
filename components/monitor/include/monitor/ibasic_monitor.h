#pragma once

#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "monitor/basic_status.h"
#include "monitor/imonitor.h"
#include "monitor/isys_basic_status_obs.h"

// The device-status monitor: a status cycle of refresh steps that update the current readings, which are
// then handed to every observer. Observers are registered on one thread before polling starts; after that
// only the polling thread calls in.
class IBasicMonitor : public IMonitor {
  public:
    // The status cycle: nothing while the server type is unknown; otherwise every refresh step in its
    // order, then notify. Always success.
    std::error_code update() override;

    // exists when the name is taken (the first observer stays), invalid for a null observer.
    virtual std::error_code add_observer(const std::string& name,
                                         std::shared_ptr<ISysBasicStatusObs> observer);
    // not_found when no observer has the name.
    virtual std::error_code remove_observer(const std::string& name);
    // Hands the current readings to every observer, in ascending name order.
    virtual std::error_code notify();

  protected:
    // Whether the server type is known (and in status().server_type).
    virtual bool check_server_type() = 0;
    // The refresh steps, in the order the cycle calls them: the stream steps read the stream type that
    // the step before them has just written.
    virtual void refresh_usb_gadget() = 0;
    virtual void refresh_hdmi() = 0;
    virtual void refresh_ip_addresses() = 0;
    virtual void refresh_resolution() = 0;
    virtual void refresh_stream_type() = 0;
    virtual void refresh_fps() = 0;
    virtual void refresh_quality() = 0;
    virtual void refresh_bitrate() = 0;
    virtual void refresh_delay() = 0;
    virtual void refresh_cpu_load() = 0;
    virtual void refresh_tx_rate() = 0;
    virtual void refresh_rx_rate() = 0;

    // The current readings, written by the refresh steps.
    BasicStatus& status() { return status_; }

  private:
    std::map<std::string, std::shared_ptr<ISysBasicStatusObs>> observers_;
    BasicStatus status_;
};
