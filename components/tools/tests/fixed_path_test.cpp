/*
 * Checks that fixed_path puts absolute paths below the sandbox root, keeping their full spelling,
 * and returns relative ones unchanged.
 */
#include "tools/fixed_path.h"

#include <gtest/gtest.h>

#include "test_support/sandbox.h"

namespace {

TEST(FixedPath, AbsolutePathsMoveBelowTheApplianceRoot) {
    auto root = test_support::root().string();
    EXPECT_EQ(tools::fixed_path("/etc/kvm/lumeno.toml"), root + "/etc/kvm/lumeno.toml");
    EXPECT_EQ(tools::fixed_path("/dev/shm/corvane/ui"), root + "/dev/shm/corvane/ui");
    EXPECT_EQ(tools::fixed_path("relative/name"), "relative/name");
}

}  // namespace
