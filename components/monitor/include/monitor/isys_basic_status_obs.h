#pragma once

#include "monitor/basic_status.h"

// Receives the status snapshots, on the supervisor thread; implementations copy what they need under
// their own lock for the UI thread.
class ISysBasicStatusObs {
  public:
    virtual ~ISysBasicStatusObs() = default;

    virtual void on_basic_status(const BasicStatus& status) = 0;
};
