/*
 * Runs the check compiled as C; 1128 would mean a lost user pointer.
 */
#include <gtest/gtest.h>

extern "C" int c_api_display_width(void);

namespace {

TEST(U8g2CApi, BuildsAsC) {
    EXPECT_EQ(c_api_display_width(), 128);
}

}  // namespace
