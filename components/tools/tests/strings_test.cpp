/*
 * Checks string trimming, case-insensitive comparison, cutting UTF-8 text to a number of
 * characters, and the thread count the worker pool picks for a core count. Trimming and cutting
 * run through tables of cases, and a mismatch prints the row's text.
 */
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

// The limit of 8 counts characters, not bytes: eight three-byte characters (24 bytes) come back
// whole, and "abcdefg" with a two-byte eighth character keeps 9 bytes and loses the x. Stray or
// incomplete bytes don't fail; nine invalid bytes are cut to eight.
TEST(Strings, Utf8PrefixCutsBetweenCharacters) {
    struct Case {
        std::string_view text, prefix;
    } cases[] = {
        {"weatherstation", "weathers"},
        {"clock", "clock"},
        {"", ""},
        {"a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"\xe6\x97\xb6\xe9\x92\x9f\xe5\xba\x94\xe7\x94\xa8\xe7\xa8\x8b\xe5\xba\x8f\xe5\x8a\xa0\xe5\xa4\x9a",
         "\xe6\x97\xb6\xe9\x92\x9f\xe5\xba\x94\xe7\x94\xa8\xe7\xa8\x8b\xe5\xba\x8f\xe5\x8a\xa0\xe5\xa4\x9a"},
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
         "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80",
         "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
         "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},
        {"abcdefg\xc3\xa9x", "abcdefg\xc3\xa9"},
        {"abcdefg\xc3", "abcdefg\xc3"},
        {"\xff\xfe\x80\x80\x80\x80\x80\x80\x80", "\xff\xfe\x80\x80\x80\x80\x80\x80"},
        {"abcdef\xe6\x97", "abcdef\xe6\x97"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_prefix(c.text, 8), c.prefix) << c.text;
}

TEST(WorkerPool, TwoThreadsWhenTheCoreCountIsUnknown) {
    // Only the unknown count, 0, is replaced; 1 and 8 pass through unchanged.
    EXPECT_EQ(tools::pool_threads(0), 2u);
    EXPECT_EQ(tools::pool_threads(1), 1u);
    EXPECT_EQ(tools::pool_threads(8), 8u);
}

}  // namespace
