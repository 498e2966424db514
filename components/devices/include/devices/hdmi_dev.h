#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "devices/switchable_dev.h"

// The HDMI input and loop-out, switched through the power files of the HDMI bridge's driver
// (/proc/lt6911_info). enable and disable post their job to worker_pool() and answer true at once; the
// new state shows in the next is_enabled. A missing power file makes is_enabled false and the jobs
// no-ops.
namespace HDMI {

using IDev = ISwitchableDev;

// "power": on is "1", off is "0".
class In final : public IDev {
  public:
    bool is_enabled() override;
    bool enable() override;
    bool disable() override;
};

// How the loop-out job pauses; tests pass one that records.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

// "loopout_power", with the bridge's "hdmi_power" cycled around it so that the bridge takes the change:
// hdmi_power off, the loop-out change, a pause of 10 ms, hdmi_power on.
class LoopOut final : public IDev {
  public:
    explicit LoopOut(Sleeper sleep =
                         [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); })
        : sleep_(std::move(sleep)) {}
    bool is_enabled() override;
    bool enable() override;
    bool disable() override;

  private:
    Sleeper sleep_;
};

struct Devices {
    In in;
    LoopOut loopout;
};

Devices& devices();

}  // namespace HDMI
