/*
 * Tests the scanner thread that keeps asking the Wi-Fi script whether a station has joined the
 * access point. Each poll runs the fake script, which logs the call, waits while a hold file
 * exists and then answers true if the fake hostapd_cli prints anything. The cases steer the answer
 * through those two fakes and follow progress by counting logged calls. The fixture holds the
 * singleton scanner, so TearDown has to leave it stopped for the next case.
 */
#include "devices/client_scanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "fake_wifi_script.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test_support::eventually;
using test_support::thread_count;

// A call is logged before the script can be held, so this counts polls begun, not polls answered.
size_t polls() {
    return wifi_calls().size();
}

// The script asks the access-point daemon for its stations, as the appliance's does.
class ClientScannerTest : public testing::Test {
  protected:
    void SetUp() override {
        install_wifi_script(
            "if [ \"$1\" = ap_has_device ]; then\n"
            "  while [ -f \"$VORMAND_ROOT/hold\" ]; do sleep 0.01; done\n"
            "  if [ -n \"$(hostapd_cli -i wlan0 all_sta)\" ]; then echo true; else echo false; fi\n"
            "fi\n");
        test_support::set_fake_stdout("hostapd_cli", "");
        // Each case counts its own polls, also when the cases share one process.
        fs::remove(test_support::root() / "wifi.calls");
    }
    // The tests after this one in the process meet no script, call, hold or exit request of its making.
    void TearDown() override {
        // Stops the watcher first; a poll still running could otherwise find its script gone or
        // log a call after the clean-up.
        scanner.stop_listening();
        // Drops need_exit, which would end the next case's watcher.
        KVStore::instance().reset();
        remove_wifi_script();
        fs::remove(test_support::root() / "hold");
        test_support::reset_fakes();
    }

    static void join_station() {
        test_support::set_fake_stdout("hostapd_cli", "02:00:00:00:00:01\nflags=[AUTH]\n");
    }

    ClientScanner& scanner = ClientScanner::instance();
};

TEST_F(ClientScannerTest, ReportsAStationThatJoins) {
    scanner.start_listening();
    EXPECT_TRUE(scanner.is_listening());
    // The second poll begins after the first was answered, so the flag is checked against a real
    // negative answer.
    ASSERT_TRUE(eventually([] { return polls() >= 2; }));
    EXPECT_FALSE(scanner.has_client());
    join_station();
    EXPECT_TRUE(eventually([&] { return scanner.has_client(); }));
    EXPECT_EQ(test_support::fake_calls("hostapd_cli").front(), "hostapd_cli -i wlan0 all_sta");
}

TEST_F(ClientScannerTest, AJoinSeenBeforeARestartIsNotReportedAgain) {
    join_station();
    scanner.start_listening();
    ASSERT_TRUE(eventually([&] { return scanner.has_client(); }));
    scanner.stop_listening();
    // Stopping keeps the last result; the next start is what clears it.
    EXPECT_TRUE(scanner.has_client());

    // The new watcher's first poll is held, so only the start itself can have cleared the flag.
    test_support::write_file(test_support::root() / "hold", "");
    test_support::set_fake_stdout("hostapd_cli", "");
    size_t before = polls();
    scanner.start_listening();
    ASSERT_TRUE(eventually([&] { return polls() > before; }));
    EXPECT_FALSE(scanner.has_client());
    fs::remove(test_support::root() / "hold");
}

TEST_F(ClientScannerTest, AStuckScriptHoldsTheStopForTheQueryLimitAtMost) {
    test_support::write_file(test_support::root() / "hold", "");
    size_t before = polls();
    scanner.start_listening();
    // The stop is timed only once a script is known to be hanging.
    ASSERT_TRUE(eventually([&] { return polls() > before; }));
    auto begin = Clock::now();
    scanner.stop_listening();
    EXPECT_LT(Clock::now() - begin, ClientScanner::query_time_limit + test_support::patience)
        << "not held for good";
    EXPECT_FALSE(scanner.has_client());
    fs::remove(test_support::root() / "hold");
}

TEST_F(ClientScannerTest, ASecondStartStartsNoSecondThread) {
    size_t idle = thread_count();
    scanner.start_listening();
    scanner.start_listening();
    // Counts the threads of the whole process, so one more means one watcher.
    EXPECT_EQ(thread_count(), idle + 1);
    scanner.stop_listening();
    EXPECT_FALSE(scanner.is_listening());
    EXPECT_TRUE(eventually([&] { return thread_count() == idle; }));
}

TEST_F(ClientScannerTest, PollsOncePerPeriodAndNotAfterTheStop) {
    auto started = Clock::now();
    scanner.start_listening();
    // Polls begin at 0, 1 and 2 periods, so the third cannot come before two have passed.
    ASSERT_TRUE(eventually([] { return polls() >= 3; }));
    EXPECT_GE(Clock::now() - started, 2 * ClientScanner::default_period)
        << "the first poll at once, then one per period";

    scanner.stop_listening();
    size_t after = polls();
    // Two periods leave room for at least one more poll if the thread were still running.
    std::this_thread::sleep_for(2 * ClientScanner::default_period);
    EXPECT_EQ(polls(), after);
}

// A period far longer than the test's patience: a stop that waited it out could not end in time.
TEST_F(ClientScannerTest, TheStopDoesNotWaitOutThePeriod) {
    ClientScanner slow(10 * test_support::patience);
    slow.start_listening();
    ASSERT_TRUE(eventually([] { return polls() >= 1; }));
    // Run on another thread so that the wait for it can be given a limit.
    auto stopped = std::async(std::launch::async, [&] { slow.stop_listening(); });
    ASSERT_EQ(stopped.wait_for(test_support::patience), std::future_status::ready);
    EXPECT_FALSE(slow.is_listening());
    EXPECT_EQ(polls(), 1u);
}

TEST_F(ClientScannerTest, EndsOnNeedExitYetCountsAsListeningUntilStopped) {
    size_t idle = thread_count();
    scanner.start_listening();
    ASSERT_TRUE(eventually([] { return polls() >= 1; }));
    ASSERT_TRUE(KVStore::instance().set("need_exit", "true"));
    // The thread ends without a stop; is_listening tells whether a start is still unmatched by a
    // stop, not whether the thread runs.
    EXPECT_TRUE(eventually([&] { return thread_count() == idle; }));
    EXPECT_TRUE(scanner.is_listening());
    scanner.stop_listening();
    EXPECT_FALSE(scanner.is_listening());
}

}  // namespace
