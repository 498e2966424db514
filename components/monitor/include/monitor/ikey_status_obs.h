#pragma once

#include "monitor/key_state.h"

// Receives the key state on every update of a key monitor, on the supervisor thread.
class IKeyStatusObs {
  public:
    virtual ~IKeyStatusObs() = default;

    virtual void on_key_status(KeyState state) = 0;
};
