#pragma once

#include <vector>

#include "monitor/default_basic_monitor.h"
#include "monitor/isys_basic_status_obs.h"

// Keeps every status it is handed.
class RecordingObserver : public ISysBasicStatusObs {
  public:
    void on_basic_status(const BasicStatus& status) override { received.push_back(status); }

    std::vector<BasicStatus> received;
};

// The status of one cycle: ten updates, the tenth of which runs it.
inline void run_cycle(DefaultBasicMonitor& monitor) {
    for (int i = 0; i < 10; ++i) monitor.update();
}
