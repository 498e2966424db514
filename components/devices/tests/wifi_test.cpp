/*
 * Runs the wifi functions against a fake wifi.sh, which records its arguments and prints prepared
 * answers, and a fake hostapd_cli for the access point's ping. Answers can be set for the first,
 * second or third call, which is how the retry tests choose the attempt that succeeds. Tests that
 * loop over cases clear the records before each row, so the counts belong to that row alone. Other
 * tests cover credentials in the log, slow scripts, daemons left running and the order of pool
 * jobs.
 */
#include "devices/wifi.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/spdlog.h>

#include <chrono>

#include "devices/devices_logger.h"
#include "fake_wifi_script.h"
#include "pool_jobs.h"
#include "test_support/sandbox.h"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// Holds blanks, a semicolon, both kinds of quotes, two command substitutions and a final
// backslash: each would change or split the argument if it passed through a shell unquoted.
const std::string awkward_ssid = "my net; rm -rf / 'q' \"d\" $(id) `x` \\";
const std::string awkward_password = "p w;$HOME";

class WifiTest : public testing::Test {
  protected:
    void SetUp() override { install_wifi_script(); }
    // The tests after this one in the process meet no script, call or answer of its making.
    void TearDown() override {
        remove_wifi_script();
        test_support::reset_fakes();
    }

    // hostapd_cli prints hostapd_cli.out.<n> on its n-th call, if the test left one.
    static void install_counting_hostapd_cli() {
        // The script logs its call before counting the logged lines, so n is 1 on the first call.
        // A missing answer file prints nothing, and the script still exits with 0, so a call
        // without a prepared answer looks like an empty reply.
        test_support::install_fake_script("hostapd_cli",
                                          "#!/bin/sh\n"
                                          "echo \"hostapd_cli $*\" >>\"$VORMAND_FAKES/calls.log\"\n"
                                          "n=$(grep -c '^hostapd_cli' \"$VORMAND_FAKES/calls.log\")\n"
                                          "cat \"$VORMAND_FAKES/hostapd_cli.out.$n\" 2>/dev/null\n"
                                          "exit 0\n");
    }

    // Calls count from 1, to match the n that the fake works out.
    static void set_ping_answer(int call, std::string_view text) {
        test_support::write_file(test_support::fakes() / ("hostapd_cli.out." + std::to_string(call)), text);
    }
};

TEST_F(WifiTest, AnSsidAndPasswordReachTheScriptAsOneArgumentEach) {
    wifi::connect_start(awkward_ssid, awkward_password);
    wifi::ap_start(awkward_ssid, awkward_password);
    EXPECT_EQ(wifi_calls(), (Calls{{"connect_start", awkward_ssid, awkward_password},
                                   {"ap_start", awkward_ssid, awkward_password}}));
    // An empty argument must arrive as an argument of its own, and "a b" must stay one.
    EXPECT_EQ(wifi::run_script("reset", "", "a b"), "");
    EXPECT_EQ(wifi_calls().back(), (std::vector<std::string>{"reset", "", "a b"}));
}

TEST_F(WifiTest, CredentialsNeverReachTheLog) {
    auto log_file = test_support::root() / "lumeno.log";
    LogSinkSettings::set(log_file.string(), 1 << 20, 1);
    // Trace level lets messages of every level through, so a credential logged at a low level
    // would show up as well.
    spdlog::set_level(spdlog::level::trace);
    devices_logger().init("trace", "file", "");
    // The first ping answers FAIL and the later ones nothing, so start_ap() uses up its attempts
    // and logs its failure.
    set_ping_answer(1, "FAIL\n");
    install_counting_hostapd_cli();

    wifi::connect(awkward_ssid, awkward_password);
    EXPECT_FALSE(wifi::start_ap(awkward_ssid, awkward_password));
    // Removing the script brings out the other failure message, from a command that cannot be run
    // while it carries the credentials.
    std::filesystem::remove(test_support::in_root("/corvane/scripts/wifi.sh"));
    wifi::connect_start(awkward_ssid, awkward_password);
    // Messages may still be buffered, so the file is read only after a flush.
    devices_log()->flush();

    auto log = test_support::read_file(log_file);
    // Finding both failure messages first proves that the log was written; otherwise the two
    // checks for absent credentials would pass on an empty file.
    EXPECT_NE(log.find("access point did not start"), std::string::npos) << log;
    EXPECT_NE(log.find("connect_start could not be run"), std::string::npos) << log;
    EXPECT_EQ(log.find("my net"), std::string::npos) << log;
    EXPECT_EQ(log.find("p w;"), std::string::npos) << log;
}

TEST_F(WifiTest, QueriesTrimTheScriptsAnswer) {
    // Blanks and line ends go from both ends, and a yes needs exactly "true" after that: " true "
    // counts, "True" and "true false" do not.
    struct Case {
        const char* output;
        const char* text;
        bool yes;
    } cases[] = {
        {"  wlan0 \n", "wlan0", false}, {"true\n", "true", true}, {" true ", "true", true},
        {"True", "True", false},        {"", "", false},          {"true false", "true false", false},
    };
    for (const auto& c : cases) {
        for (const char* sub : {"interface", "ap_ip", "ip_exists", "ap_has_device"})
            set_wifi_output(sub, c.output);
        EXPECT_EQ(wifi::interface(), c.text) << c.output;
        EXPECT_EQ(wifi::ap_ip(), c.text) << c.output;
        EXPECT_EQ(wifi::ip_exists(), c.yes) << c.output;
        EXPECT_EQ(wifi::ap_has_device(), c.yes) << c.output;
    }
}

TEST_F(WifiTest, WithoutTheScriptEverythingIsEmpty) {
    std::filesystem::remove(test_support::in_root("/corvane/scripts/wifi.sh"));
    EXPECT_EQ(wifi::interface(), "");
    EXPECT_FALSE(wifi::ip_exists());
    // The two report a missing script differently: ap_stop() gives an error once its attempts are
    // used up, while connect() still answers true.
    EXPECT_EQ(wifi::ap_stop(), std::unexpected(std::string("Retry failed")));
    EXPECT_TRUE(wifi::connect("a", "b"));
}

TEST_F(WifiTest, ApStopTriesThreeTimesForAnAnswer) {
    struct Case {
        int answering_call;  // 0: none
        size_t runs;
        bool ok;
    } cases[] = {{1, 1, true}, {3, 3, true}, {0, 3, false}};
    for (const auto& c : cases) {
        std::filesystem::remove(test_support::root() / "wifi.calls");
        for (int call = 1; call <= 3; ++call) {
            // All three calls are set in every row, the silent ones to an empty answer, so that
            // "stopped" from the row before cannot reach this one. With answering_call 0 no call
            // matches and all three stay silent.
            set_wifi_output("ap_stop", call == c.answering_call ? "stopped\n" : "", call);
        }
        auto result = wifi::ap_stop();
        EXPECT_EQ(result.has_value(), c.ok) << c.answering_call;
        if (!c.ok) {
            EXPECT_EQ(result.error(), "Retry failed");
        }
        // The parentheses choose the constructor that repeats one element: runs copies of the call
        // {"ap_stop"}.
        EXPECT_EQ(wifi_calls(), Calls(c.runs, {"ap_stop"})) << c.answering_call;
    }
}

TEST_F(WifiTest, StartApRetriesUntilTheDaemonAnswersThePing) {
    install_counting_hostapd_cli();
    // Only a reply of PONG in capitals ends the attempts. In the second row an empty reply and
    // FAIL cost two attempts and the third succeeds; in the last, "pong" does not count, and the
    // error comes after three.
    struct Case {
        std::vector<std::string> pings;
        size_t attempts;
        bool ok;
    } cases[] = {
        {{"PONG\n"}, 1, true},
        {{"", "FAIL\n", "PONG\n"}, 3, true},
        {{"", "pong", "FAIL"}, 3, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(test_support::root() / "wifi.calls");
        const auto fakes = test_support::fakes();
        // The fake numbers its calls by the lines in this log, so without the removal the second
        // row would begin at answer 2.
        std::filesystem::remove(fakes / "calls.log");
        for (int call = 1; call <= 3; ++call) {
            std::filesystem::remove(fakes / ("hostapd_cli.out." + std::to_string(call)));
            // A row may list fewer than three replies; the files for the rest stay removed, and
            // those pings would get an empty reply.
            if (static_cast<size_t>(call) <= c.pings.size()) set_ping_answer(call, c.pings[call - 1]);
        }
        auto result = wifi::start_ap("Vormand-x1", "11223344");
        EXPECT_EQ(result.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(result.error(), "Retry failed");
        }
        EXPECT_EQ(wifi_calls(), Calls(c.attempts, {"ap_start", "Vormand-x1", "11223344"}));
        // Each attempt is one ap_start followed by one ping. The script's record holds nothing but
        // ap_start, so the wlan0 given to the ping was not asked of the script.
        EXPECT_EQ(test_support::fake_calls("hostapd_cli"),
                  std::vector<std::string>(c.attempts, "hostapd_cli -i wlan0 ping"));
    }
}

TEST_F(WifiTest, ConnectStopsTheAccessPointOnceThenTheStationThenConnects) {
    EXPECT_TRUE(wifi::connect("home", "secret"));
    // No answer is prepared for ap_stop, which makes wifi::ap_stop() run the script three times.
    // The single entry here shows that connect() does not retry it.
    EXPECT_EQ(wifi_calls(), (Calls{{"ap_stop"}, {"connect_stop"}, {"connect_start", "home", "secret"}}));
    wifi::connect_stop();
    EXPECT_EQ(wifi_calls().back(), std::vector<std::string>{"connect_stop"});
}

TEST_F(WifiTest, ADaemonThatKeepsTheOutputOpenDoesNotHoldTheCaller) {
    // The sleep stands in for a daemon that keeps the script's output open. Reading until that
    // output closes would take 30 seconds, so ap_start() has to return once the script itself has
    // ended.
    install_wifi_script(
        "if [ \"$1\" = ap_start ]; then echo started; sleep 30 & echo $! >\"$VORMAND_ROOT/daemon.pid\"; "
        "fi\n");
    auto begin = std::chrono::steady_clock::now();
    // The line end is still there: ap_start() hands back the output as printed, unlike the trimmed
    // queries.
    EXPECT_EQ(wifi::ap_start("a", "b"), "started\n");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    pid_t daemon = std::stoi(test_support::read_file(test_support::root() / "daemon.pid"));
    // Ends the left-over sleep, and a result of 0 also shows that the process still existed, so
    // ap_start() had not killed it.
    EXPECT_EQ(kill(daemon, SIGKILL), 0);
}

TEST_F(WifiTest, AScriptAskedWithinALimitIsCutOffThere) {
    // The script hangs only while the hang file exists, so one script serves both the call that
    // answers in time and the one that is cut off.
    install_wifi_script(
        "if [ \"$1\" = if_previous_wifi ] && [ -f \"$VORMAND_ROOT/hang\" ]; then sleep 30; fi\n");
    set_wifi_output("if_previous_wifi", "true\n");
    EXPECT_EQ(wifi::run_script_within(std::chrono::seconds(5), "if_previous_wifi"), "true\n");

    test_support::write_file(test_support::root() / "hang", "");
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(wifi::run_script_within(std::chrono::milliseconds(200), "if_previous_wifi"), "");
    // The bound lies far above the 200 ms limit, to allow for a loaded machine, and far below the
    // 30 seconds of the sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    // The call that was cut off is recorded too, so the empty answer did not come from a script
    // that never ran.
    EXPECT_EQ(wifi_calls().size(), 2u);
}

TEST_F(WifiTest, ScriptJobsRunInTheOrderPostedOnThePool) {
    // The first job's script is the slow one, so a pool running jobs side by side would finish it last.
    install_wifi_script("[ \"$1\" = ap_start ] && sleep 0.2\n");
    for (int round = 0; round < 3; ++round) {
        wifi::script_jobs().post([] { wifi::ap_start("a", "b"); });
        // With no answer prepared, each of these jobs runs the script three times. Three rounds of
        // one ap_start and three ap_stop make the twelve calls expected below, and no other job
        // may slip in between the three attempts.
        wifi::script_jobs().post([] { (void)wifi::ap_stop(); });
    }
    finish_pool_jobs();
    EXPECT_EQ(wifi_calls(), (Calls{{"ap_start", "a", "b"},
                                   {"ap_stop"},
                                   {"ap_stop"},
                                   {"ap_stop"},
                                   {"ap_start", "a", "b"},
                                   {"ap_stop"},
                                   {"ap_stop"},
                                   {"ap_stop"},
                                   {"ap_start", "a", "b"},
                                   {"ap_stop"},
                                   {"ap_stop"},
                                   {"ap_stop"}}));
}

}  // namespace
