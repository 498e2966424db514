#include "tools/process.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProcess, ExitStatusesAndSignals) {
    struct Case {
        const char* path;
        std::vector<std::string> args;
        int expected;
    } cases[] = {
        {"/bin/true", {}, 0},
        {"/bin/sh", {"-c", "exit 3"}, 3},
        {"/no/such/program", {}, 127},
        {"/bin/sh", {"-c", "kill -9 $$"}, -9},
        {"/bin/sh", {"-c", "test \"$1\" = 'a b' && test -z \"$2\" && test $# = 2", "sh", "a b", ""}, 0},
    };
    for (const auto& c : cases) {
        auto result = run_process(c.path, c.args);
        ASSERT_TRUE(result.is_ok()) << c.path;
        EXPECT_EQ(result.unwrap(), c.expected) << c.path;
    }
}

}  // namespace
