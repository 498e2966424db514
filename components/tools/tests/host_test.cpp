/*
 * Drives MdnsNameCache with an injected host name, resolver, clock and job launcher, so expiry and
 * threading are tested without waiting or real lookups. A get() on a missing or expired entry
 * hands a resolution job to the launcher and answers with whatever name is stored by then. The
 * last test asks the system resolver directly.
 */
#include "tools/host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs each job at once, on the calling thread.
bool run_inline(std::function<void()> job) {
    job();
    return true;
}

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
                               [&] { return now; }, 30s, run_inline);
    // The inline launcher finishes the job inside get(), so even the first call already answers
    // the new name.
    EXPECT_EQ(cache.get(), "vormand.local");
    resolvable = false;
    now += 29s;
    EXPECT_EQ(cache.get(), "vormand.local");
    EXPECT_EQ(lookups, 1);
    // The entry is now exactly 30 s old and counts as expired: 29 s was still served from the
    // cache, 30 s triggers the second lookup. That one fails, and the old name is replaced by an
    // empty one.
    now += 1s;
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(lookups, 2);
}

TEST(MdnsNameCache, EmptyHostNameGivesEmptyWithoutLookup) {
    int lookups = 0;
    tools::MdnsNameCache cache([] { return std::string(); },
                               [&](const std::string&) { return ++lookups, true; }, tools::steady_clock(),
                               30s, run_inline);
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(lookups, 0);
}

TEST(MdnsNameCache, ResolvesOffTheCallingThreadAndAnswersTheLastNameMeanwhile) {
    auto now = std::chrono::steady_clock::time_point{};
    std::vector<std::function<void()>> pending;
    int lookups = 0;
    tools::MdnsNameCache cache([] { return std::string("vormand"); },
                               [&](const std::string&) { return ++lookups, true; }, [&] { return now; }, 30s,
                               [&](std::function<void()> job) {
                                   // The job is only stored, which lets the test stand between the
                                   // request and its completion.
                                   pending.push_back(std::move(job));
                                   return true;
                               });
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(cache.get(), "");  // one resolution at a time
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(lookups, 0);
    pending.front()();
    EXPECT_EQ(cache.get(), "vormand.local");

    now += 30s;
    // The entry has expired, but the old name is served until the second job runs. That job is
    // queued and not executed, so lookups stays at 1.
    EXPECT_EQ(cache.get(), "vormand.local");
    EXPECT_EQ(pending.size(), 2u);
    EXPECT_EQ(lookups, 1);
}

TEST(MdnsNameCache, AResolutionThatCannotStartIsTriedAgainAtTheNextAsk) {
    int attempts = 0;
    tools::MdnsNameCache cache([] { return std::string("vormand"); }, [](const std::string&) { return true; },
                               tools::steady_clock(), 30s,
                               [&](std::function<void()>) {
                                   ++attempts;
                                   // False tells the cache that no job was started. It must not
                                   // regard a resolution as pending then, or the second get()
                                   // would make no attempt.
                                   return false;
                               });
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(cache.get(), "");
    EXPECT_EQ(attempts, 2);
}

TEST(Host, LoopbackNameResolves) {
    EXPECT_TRUE(tools::resolves_to_ipv4("localhost"));
    // The .invalid top-level domain is reserved and never resolves in the public DNS.
    EXPECT_FALSE(tools::resolves_to_ipv4("no-such-host.invalid"));
    EXPECT_FALSE(hostname().empty());
}

}  // namespace
