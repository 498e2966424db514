/*
 * Checks the bracketed prefix built from a source location, with the file and line part and the
 * function part switched on separately. With both off the result is empty, without brackets.
 */
#include "tools/location_prefix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string prefix_of_f(int) {
    return std::string(function_prefix());
}

TEST(LocationPrefix, Forms) {
    auto where = std::source_location::current();
    std::string file = where.file_name();
    std::string line = std::to_string(where.line());
    std::string function = where.function_name();
    EXPECT_EQ(location_prefix(true, true, &where), "[" + file + "(" + line + ") " + function + "]");
    EXPECT_EQ(location_prefix(false, true, &where), "[" + function + "]");
    EXPECT_EQ(location_prefix(true, false, &where), "[" + file + "(" + line + ")]");
    EXPECT_EQ(location_prefix(false, false, &where), "");
    EXPECT_EQ(location_prefix(true, true, nullptr), "[(0) ]");
}

TEST(LocationPrefix, FunctionFormNamesTheCallersSignature) {
    // The {anonymous} spelling is GCC's; Clang words it differently.
    EXPECT_EQ(prefix_of_f(1), "[std::string {anonymous}::prefix_of_f(int)]");
}

}  // namespace
