/*
 * Checks the texts and numbers of the key monitor's error category and the conversion from its
 * enum to std::error_code.
 */
#include "monitor/key_monitor_error.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyMonitorError, CategoryNamesEveryValue) {
    struct Case {
        int value;
        const char* message;
    } cases[] = {{0, "success"}, {1, "exists"},  {2, "not_found"},
                 {3, "invalid"}, {4, "success"}, {-1, "success"}};
    for (const auto& c : cases) {
        std::error_code code(c.value, key_monitor_category());
        EXPECT_EQ(code.message(), c.message) << c.value;
        EXPECT_STREQ(code.category().name(), "KeyMonitorError");
    }
    std::error_code exists = KeyMonitorError::exists;
    // exists is 1 here but 2 in BasicMonitorError, so a bare number means nothing without its
    // category.
    EXPECT_EQ(exists.value(), 1);
    EXPECT_EQ(exists, make_error_code(KeyMonitorError::exists));
    EXPECT_FALSE(make_error_code(KeyMonitorError::success));
}

}  // namespace
