/*
 * Checks which argument types split_ipv4 takes, at compile time, and where it cuts a text, at run
 * time. Only the segments and dots matter: letters pass as well as digits.
 */
#include "devices/split_ipv4.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Text carries the value category: a plain std::string stands for a temporary, std::string& for a
// named one.
template <class Text>
concept splittable = requires(Text&& ip) {
    wifi::split_ipv4(std::forward<Text>(ip));
};

// The parts view into the argument, so a temporary text, whose views would dangle, does not compile.
static_assert(!splittable<std::string>);
static_assert(splittable<std::string&>);
static_assert(splittable<const std::string&>);
static_assert(splittable<std::string_view>);
static_assert(splittable<const char*>);

TEST(SplitIpv4, FourSegmentsSplitAfterTheSecondDot) {
    // An empty segment is accepted anywhere but at the end: "10..3.4" is cut after its second dot
    // into "10.." and "3.4".
    struct Case {
        const char* ip;
        const char* first;
        const char* second;
    } cases[] = {
        {"192.168.12.1", "192.168.", "12.1"},
        {"10..3.4", "10..", "3.4"},
        {"...4", "..", ".4"},
        {"a.b.c.d", "a.b.", "c.d"},
    };
    for (const auto& c : cases) {
        std::string ip = c.ip;
        auto parts = wifi::split_ipv4(ip);
        ASSERT_TRUE(parts) << c.ip;
        EXPECT_EQ(parts->first, c.first) << c.ip;
        EXPECT_EQ(parts->second, c.second) << c.ip;
        EXPECT_EQ(parts->first.data(), ip.data()) << "views into the caller's text";
    }
}

TEST(SplitIpv4, OtherTextsAreRefused) {
    // "1.2.3." and "..." have the three dots but end in an empty segment, so they are refused too.
    for (const char* ip : {"", "192.168.1", "1.2.3.4.5", "1.2.3.", "...", "localhost"}) {
        EXPECT_EQ(
            wifi::split_ipv4(ip),
            std::unexpected(std::string("Non-standard IPv4 format with four segments and three points")))
            << ip;
    }
}

}  // namespace
