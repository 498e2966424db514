/*
 * Runs a table of version pairs through is_newer, where the flag says whether the first counts as
 * newer than the second.
 */
#include "userapp/version_order.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* a;
    const char* b;
    bool newer;
};

TEST(IsNewer, FollowsSemanticVersionPrecedence) {
    // Missing parts count as zero, numeric parts compare as numbers (rc.10 over rc.9), build tags
    // after the plus sign are ignored, and a number too big for 64 bits still wins.
    const Pair pairs[] = {
        {"1.2.0", "1.1.9", true},
        {"1.2", "1.2.0", false},
        {"1.0.0", "1.0.0-rc.1", true},
        {"1.0.0-rc.1", "1.0.0", false},
        {"1.0.0-rc.10", "1.0.0-rc.9", true},
        {"1.0.0-beta", "1.0.0-1", true},
        {"1.0.0-rc.1.x", "1.0.0-rc.1", true},
        {"1.0.0-rc.1", "1.0.0-rc.1", false},
        {"1.0.0-alpha", "1.0.0-alphb", false},
        {"1.0.0-alpha.beta", "1.0.0-alpha", true},
        {"2.0.0+b1", "2.0.0+b2", false},
        {"v2", "1.0", false},
        {"10.0.0", "9.99.99", true},
        {"1.0.0.9", "1.0.0", false},
        {"", "", false},
        {"99999999999999999999999.0", "1.0", true},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(is_newer(pair.a, pair.b), pair.newer) << pair.a << " over " << pair.b;
    }
}

}  // namespace
