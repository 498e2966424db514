/*
 * Checks the two sides of Result: unwrap() gives the value and unwrap_err() the error, and asking
 * for the wrong side throws std::runtime_error instead of returning something.
 */
#include "tools/result.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Result, UnwrapThrowsOnTheOtherSide) {
    Result<int, std::string> ok = 7;
    Result<int, std::string> err = std::unexpected(std::string("boom"));
    EXPECT_EQ(ok.unwrap(), 7);
    EXPECT_EQ(err.unwrap_err(), "boom");
    try {
        // Reaching FAIL() means that nothing was thrown; the message is compared because it names
        // the call that was misused.
        err.unwrap();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "called unwrap() on Err");
    }
    try {
        ok.unwrap_err();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "called unwrap_err() on Ok");
    }
}

TEST(Result, VoidHoldsSuccessOrError) {
    Result<void, int> ok;
    Result<void, int> err = std::unexpected(5);
    EXPECT_TRUE(ok.is_ok());
    // With no value to return, unwrap() on a void result serves only as a check that throws on
    // error.
    EXPECT_NO_THROW(ok.unwrap());
    EXPECT_TRUE(err.is_err());
    EXPECT_EQ(err.unwrap_err(), 5);
    EXPECT_THROW(err.unwrap(), std::runtime_error);
}

}  // namespace
