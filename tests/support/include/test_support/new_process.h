#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test_support {

// Runs a case in a new process of this test program and expects it to pass there. For a case whose
// process-wide state no fixture can give back (a registry that keeps what it was given, the appliance
// root read once): the test process goes on as the case found it.
template <class Case>
void in_new_process(Case run_case) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            run_case();
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace test_support
