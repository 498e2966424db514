#include "tools/strings.h"

#include <gtest/gtest.h>

#include "tools/worker_pool.h"

namespace {

TEST(Strings, Trim) {
    struct Case {
        std::string_view text, trimmed;
    } cases[] = {
        {"", ""}, {" \t \n", ""}, {"  a b \r\n", "a b"}, {"x", "x"}, {"\tx\t", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << "'" << c.text << "'";
}

TEST(Strings, IEquals) {
    EXPECT_TRUE(iequals("PiKVM", "pikvm"));
    EXPECT_TRUE(iequals("", ""));
    EXPECT_FALSE(iequals("ab", "abc"));
    EXPECT_FALSE(iequals("abc", "abd"));
}

TEST(WorkerPool, TwoThreadsWhenTheCoreCountIsUnknown) {
    EXPECT_EQ(tools::pool_threads(0), 2u);
    EXPECT_EQ(tools::pool_threads(1), 1u);
    EXPECT_EQ(tools::pool_threads(8), 8u);
}

}  // namespace
