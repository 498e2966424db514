#include "tools/exit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <array>

#include "tools/kv_store.h"

namespace {

constexpr std::array<int, 3> stop_signals{SIGTERM, SIGINT, SIGABRT};

// The flag is process-wide and never cleared, so each case runs in a child of its own.
TEST(ExitSignalsDeathTest, TwoSignalsRaiseNeedExitOnce) {
    EXPECT_EXIT(
        {
            install_exit_signals(stop_signals);
            auto& store = KVStore::instance();
            if (poll_exit_signal()) std::_Exit(10);
            if (store.get_string("need_exit").has_value()) std::_Exit(11);
            raise(SIGTERM);
            raise(SIGINT);
            if (!poll_exit_signal()) std::_Exit(12);
            if (store.get_string("need_exit") != "true") std::_Exit(13);
            // main may write "false" before its loops start: the raised flag still stops them.
            store.set_bool("need_exit", false);
            if (!poll_exit_signal() || store.get_string("need_exit") != "true") std::_Exit(14);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ExitSignalsDeathTest, OtherSignalsAreNotStopSignals) {
    EXPECT_EXIT(
        {
            install_exit_signals(std::array<int, 2>{SIGTERM, SIGINT});
            signal(SIGUSR1, SIG_IGN);
            raise(SIGUSR1);
            std::_Exit(poll_exit_signal() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
