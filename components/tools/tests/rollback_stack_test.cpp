/*
 * Checks that RollbackStack runs its undo actions when it goes out of scope, newest first, unless
 * dismiss() was called before.
 */
#include "tools/rollback_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(RollbackStack, RunsLastFirstAndSkipsAThrowingAction) {
    std::string order;
    {
        RollbackStack undo([&] { order += 'A'; });
        undo.push([&] {
            order += 'B';
            throw std::runtime_error("undo failed");
        });
        undo.push([&] { order += 'C'; });
    }
    // C runs first, B appends its letter and throws, and A still runs.
    EXPECT_EQ(order, "CBA");
}

TEST(RollbackStack, DismissDropsTheActions) {
    int runs = 0;
    {
        RollbackStack undo([&] { ++runs; });
        undo.push([&] { ++runs; });
        undo.dismiss();
    }
    EXPECT_EQ(runs, 0);
}

}  // namespace
