#include "tools/host.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(MdnsNameCache, AnswersTheLocalNameAndKeepsItForAWhile) {
    auto now = std::chrono::steady_clock::time_point{};
    int lookups = 0;
    bool resolvable = true;
    tools::MdnsNameCache cache([] { return std::string("vormand"); },
                               [&](const std::string& name) {
                                   ++lookups;
                                   EXPECT_EQ(name, "vormand.local");
                                   return resolvable;
                               },
                               [&] { return now; }, 30s);
    EXPECT_EQ(cache.get(), "vormand.local");
    resolvable = false;
    now += 29s;
    EXPECT_EQ(cache.get(), "vormand.local");
    EXPECT_EQ(lookups, 1);
    now += 1s;
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(lookups, 2);
}

TEST(MdnsNameCache, EmptyHostNameGivesEmptyWithoutLookup) {
    int lookups = 0;
    tools::MdnsNameCache cache([] { return std::string(); },
                               [&](const std::string&) { return ++lookups, true; }, tools::steady_clock(),
                               30s);
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(lookups, 0);
}

TEST(Host, LoopbackNameResolves) {
    EXPECT_TRUE(tools::resolves_to_ipv4("localhost"));
    EXPECT_FALSE(tools::resolves_to_ipv4("no-such-host.invalid"));
    EXPECT_FALSE(hostname().empty());
}

}  // namespace
