#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

// The fixture of every case on the simulator's programs. A case starts as the sandbox started the test
// process: an empty appliance root, the standard tool fakes, the test's own environment and network
// devices and no program but the test. It ends that way too: what a run left (its files, its fakes, the
// variables a case set, the run's eth0 and wlan0) goes, and a program the case left running fails it.
class SimulatorTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    std::map<std::string, std::string> environment_;
    std::set<std::string> links_;
};
