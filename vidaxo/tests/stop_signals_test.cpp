/*
 * Raises SIGTERM and SIGINT in a test process and watches the shared flag vidaxo::running. Each
 * test registers the exit signals first and installs vidaxo's handlers after that.
 */
#include "vidaxo/stop_signals.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>

#include "test_support/new_process.h"
#include "tools/exit_signals.h"
#include "vidaxo/process_objects.h"

namespace {

constexpr std::array<int, 2> stop_signals{SIGTERM, SIGINT};

TEST(StopSignals, SigintAndSigtermClearTheRunFlag) {
    install_exit_signals(stop_signals);
    vidaxo::install_stop_signal_handlers();
    for (int sig : stop_signals) {
        // Set again for each signal, since the one before left it false.
        vidaxo::running.store(true);
        raise(sig);
        EXPECT_FALSE(vidaxo::running.load()) << sig;
    }
}

// The exit-signal registry keeps a stop it caught until the process ends.
TEST(StopSignals, AStopThatArrivedBeforeTheHandlersIsNotLost) {
    test_support::in_new_process([] {
        install_exit_signals(stop_signals);
        raise(SIGTERM);
        // The early signal alone does not touch the flag; installing the handlers applies it.
        EXPECT_TRUE(vidaxo::running.load());
        vidaxo::install_stop_signal_handlers();
        EXPECT_FALSE(vidaxo::running.load());
    });
}

TEST(StopSignals, WithoutASignalTheFlagStaysSet) {
    install_exit_signals(stop_signals);
    vidaxo::install_stop_signal_handlers();
    EXPECT_TRUE(vidaxo::running.load());
}

}  // namespace
