#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include "ax_sim/control.h"
#include "ax_sys_api.h"

// Leaves the simulator as a new process meets it, for the tests after it in the same process: no faults,
// no kept calls, the producer not paused, the system not initialised and no media bus with its pools.
class SimulatorTest : public testing::Test {
  protected:
    void TearDown() override {
        ax_sim::clear_faults();
        ax_sim::pause_producer(false);
        (void)AX_SYS_Deinit();
        ax_sim::clear_journal();
        shm_unlink("/ax_sim_bus");
    }
};
