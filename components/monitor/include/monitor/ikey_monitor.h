#pragma once

#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "monitor/ikey_status_obs.h"
#include "monitor/imonitor.h"
#include "monitor/key_state.h"

// A monitor of the hardware key: each update samples the key and hands the state to every observer.
// Observers are registered during start-up; update runs on the supervisor thread only.
class IKeyMonitor : public IMonitor {
  public:
    // poll(), then notify(); always success.
    std::error_code update() override;

    // KeyMonitorError::exists when the name is taken, invalid for an empty observer.
    virtual std::error_code add_observer(const std::string& name, std::shared_ptr<IKeyStatusObs> observer);
    // KeyMonitorError::not_found when no observer has the name.
    virtual std::error_code remove_observer(const std::string& name);
    // Hands the current state to every observer in name order, changed or not.
    virtual std::error_code notify();

    // The long-press and long-long-press times in milliseconds; set both before the first poll.
    virtual void set_press_times(int lpt_ms, int llpt_ms) = 0;
    // The minimum time between two samples of the line.
    virtual void set_poll_period(int ms) = 0;
    // Takes at most one sample and updates the state.
    virtual void poll() = 0;

    // Why the key's line could not be set up; empty while the monitor samples. A monitor without its
    // line stays passive and reports idle.
    virtual std::error_code line_error() const { return {}; }

    KeyState state() const { return state_; }

  protected:
    KeyState state_ = key_state::idle;

  private:
    std::map<std::string, std::shared_ptr<IKeyStatusObs>> observers_;
};
