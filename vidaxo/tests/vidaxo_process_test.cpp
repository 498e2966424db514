/*
 * Runs the built program as a child and checks what can be seen from outside: exit status, output,
 * configuration file, log file and socket. The daemon tests prepare the appliance, start the
 * program, wait until its socket accepts a connection, send a signal and wait for the exit.
 * Waiting for the socket matters, because a signal sent earlier would meet the program during
 * start-up. Runs that are expected to fail skip that step and go straight to the exit status and
 * the reason on standard error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <toml++/toml.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "appliance.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"
#include "vidaxo_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string socket_path() {
    return test_support::in_root("/run/kvm/vin_sock").string();
}

fs::path config_path() {
    return test_support::in_root("/etc/kvm/vidaxo.toml");
}

// The argument is not consulted: the check goes by the sandbox's single socket path, so it tells
// that some process serves there, not which one.
bool serving(VidaxoProcess&) {
    return test_support::eventually([] { return accepts_connections(socket_path()); });
}

TEST(VidaxoProcess, HelpWinsOverVersionAndNeitherTouchesTheAppliance) {
    appliance::prepare();
    // regex_match has to cover the whole output, so this one line, with its newline, must be all
    // that is printed.
    const std::regex version_line(
        "[0-9a-f]{40} - (dirty|clean) - \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    struct Case {
        std::vector<std::string> args;
        // True where the help text is expected, even when --version comes first on the command
        // line.
        bool help;
    } cases[] = {
        {{"-h"}, true},
        {{"--version", "--help"}, true},
        {{"-v"}, false},
        {{"--debug", "--version"}, false},
    };
    for (const auto& c : cases) {
        VidaxoProcess vidaxo(c.args);
        ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0) << c.args[0];
        auto out = vidaxo.out();
        if (c.help) {
            EXPECT_NE(out.find("VIN App for Vormand-Pro"), std::string::npos) << out;
            for (const char* option :
                 {"-h, --help", "Print help message", "-v, --version", "Print VERSION", "-d, --debug",
                  "Enable debug mode", "--dump-raw", "Dump one YUYV422 frame"})
                EXPECT_NE(out.find(option), std::string::npos) << option;
            // The help text must not carry the version line as well.
            EXPECT_FALSE(std::regex_search(out, std::regex("[0-9a-f]{40} - "))) << out;
        } else {
            EXPECT_TRUE(std::regex_match(out, version_line)) << out;
        }
        EXPECT_EQ(vidaxo.err(), "");
        // A normal start would create this file, so its absence shows that the program ended
        // before that step.
        EXPECT_FALSE(fs::exists(config_path()));
    }
}

TEST(VidaxoProcess, ACommandLineItDoesNotAcceptEndsWithOne) {
    appliance::prepare();
    // An unknown long and short option, a flag with a value that is no boolean, and stray words
    // with and without a valid option before them.
    const std::vector<std::vector<std::string>> command_lines = {
        {"--bogus"}, {"-x"}, {"--dump-raw=maybe"}, {"-d", "dump-raw"}, {"stray"}};
    for (const auto& args : command_lines) {
        VidaxoProcess vidaxo(args);
        ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 1) << args.back();
        // The complaint goes to standard error only.
        EXPECT_EQ(vidaxo.out(), "") << args.back();
        EXPECT_NE(vidaxo.err(), "") << args.back();
        EXPECT_FALSE(fs::exists(config_path())) << args.back();
    }
}

TEST(VidaxoProcess, AMissingConfigurationIsCreatedWithItsThreeDefaults) {
    appliance::prepare();
    VidaxoProcess vidaxo({});
    ASSERT_TRUE(serving(vidaxo)) << vidaxo.err();
    vidaxo.send(SIGTERM);
    ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0);

    auto config = toml::parse_file(config_path().string());
    // Together with the size of 3 below, this rules out extra tables and keys.
    ASSERT_EQ(config.size(), 1u);
    ASSERT_NE(config["log"].as_table(), nullptr);
    EXPECT_EQ(config["log"].as_table()->size(), 3u);
    EXPECT_EQ(config["log"]["level"].value<std::string>(), "error");
    EXPECT_EQ(config["log"]["type"].value<std::string>(), "file");
    // The stored path does not contain the sandbox root, while the file itself is found beneath
    // that root.
    EXPECT_EQ(config["log"]["file"].value<std::string>(), "/var/log/corvane/vin.log");
    EXPECT_TRUE(fs::exists(test_support::in_root("/var/log/corvane/vin.log")));
}

TEST(VidaxoProcess, AnExistingConfigurationIsUsedAndNeverRewritten) {
    appliance::prepare("1280", "720", "30");
    // The leading comment helps to detect a rewrite: parsing the file and writing it out again
    // would lose it.
    const std::string text =
        "# kept as it is\n[log]\nlevel = \"warn\"\ntype = \"file\"\nfile = \"/var/log/mine.log\"\n";
    test_support::write_file(config_path(), text);
    // Moved back by an hour, so that even a rewrite with the same text would show as a newer time.
    const auto written = fs::last_write_time(config_path()) - 1h;
    fs::last_write_time(config_path(), written);

    VidaxoProcess vidaxo({});
    ASSERT_TRUE(serving(vidaxo)) << vidaxo.err();
    vidaxo.send(SIGTERM);
    ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0);
    EXPECT_EQ(test_support::read_file(config_path()), text);
    EXPECT_EQ(fs::last_write_time(config_path()), written);
    EXPECT_TRUE(fs::exists(test_support::in_root("/var/log/mine.log")));
    EXPECT_FALSE(fs::exists(test_support::in_root("/var/log/corvane/vin.log")));
}

TEST(VidaxoProcess, AConfigurationItCannotUseEndsWithOneAndItsReason) {
    // The second case puts the log file beneath vidaxo.toml, which is a regular file, so it cannot
    // be created. In the third, /etc itself is gone and the default configuration has no place to
    // go.
    struct Case {
        bool etc;
        const char* config;
        const char* reason;
    } cases[] = {
        {true, "[log]\ntype = \"syslog\"\n", "Unsupported sink type or missing file path: syslog"},
        {true, "[log]\nfile = \"/etc/kvm/vidaxo.toml/vin.log\"\n", "vin.log"},
        {false, nullptr, "Failed to create "},
    };
    for (const auto& c : cases) {
        // Gives each case a fresh root, so the configuration of the previous one does not remain.
        test_support::reset_root();
        appliance::prepare();
        if (!c.etc) fs::remove_all(test_support::in_root("/etc"));
        if (c.config != nullptr) test_support::write_file(config_path(), c.config);
        VidaxoProcess vidaxo({});
        ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 1) << c.reason;
        EXPECT_NE(vidaxo.err().find(c.reason), std::string::npos) << vidaxo.err();
        EXPECT_FALSE(fs::exists(socket_path()));
    }
}

TEST(VidaxoProcess, ABridgeThatReportsAfterThreeSecondsIsUsed) {
    appliance::prepare("", "", "");
    // Run with -d because the detection line is looked for on standard output, whereas the default
    // configuration logs to a file.
    VidaxoProcess vidaxo({"-d"});
    // Within the daemon's wait for the bridge: the format it reports, not the default, is used.
    std::this_thread::sleep_for(3s);
    appliance::write_bridge("1280", "720", "30");
    ASSERT_TRUE(serving(vidaxo)) << vidaxo.out();
    vidaxo.send(SIGTERM);
    ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0);
    EXPECT_NE(vidaxo.out().find("] LT6911 detected: 1280x720@30\n"), std::string::npos) << vidaxo.out();
}

TEST(VidaxoProcess, AStopSignalEndsWithZeroAndRemovesTheSocket) {
    for (int sig : {SIGTERM, SIGINT}) {
        appliance::prepare();
        VidaxoProcess vidaxo({});
        ASSERT_TRUE(serving(vidaxo)) << vidaxo.err();
        // Without this check, the absence of the socket at the end would prove little.
        ASSERT_TRUE(fs::is_socket(socket_path()));
        vidaxo.send(sig);
        ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 0) << sig;
        EXPECT_FALSE(fs::exists(socket_path())) << sig;
    }
}

TEST(VidaxoProcess, ASocketFileLeftByACrashedRunIsReplaced) {
    appliance::prepare();
    {
        // Leaving the block destroys the object, which kills the child with SIGKILL. That signal
        // cannot be handled, so the program gets no chance to remove its socket.
        VidaxoProcess crashed({});
        ASSERT_TRUE(serving(crashed)) << crashed.err();
    }
    ASSERT_TRUE(fs::is_socket(socket_path()));
    // The file is there but nobody listens: the state the next start has to cope with.
    ASSERT_FALSE(accepts_connections(socket_path()));
    VidaxoProcess vidaxo({});
    ASSERT_TRUE(serving(vidaxo)) << vidaxo.err();
    vidaxo.send(SIGTERM);
    EXPECT_EQ(vidaxo.wait_exit(test_support::patience), 0);
}

// The crash handler prints with stdio on purpose, bounded by an alarm: ThreadSanitizer would end it with
// its own report and code.
std::vector<std::string> crash_environment() {
#if defined(__SANITIZE_THREAD__)
    // The returned entry replaces the test's own TSAN_OPTIONS, so the existing options are carried
    // over: "a=1" becomes "a=1:report_signal_unsafe=0".
    const char* own = std::getenv("TSAN_OPTIONS");
    const std::string before = own != nullptr && *own != '\0' ? std::string(own) + ":" : "";
    return {"TSAN_OPTIONS=" + before + "report_signal_unsafe=0"};
#else
    return {};
#endif
}

TEST(VidaxoProcess, ASegmentationFaultPrintsTheStackTraceAndEndsWith255) {
    appliance::prepare();
    VidaxoProcess vidaxo({}, crash_environment());
    ASSERT_TRUE(serving(vidaxo)) << vidaxo.err();
    vidaxo.send(SIGSEGV);
    // wait_exit would give a negative number if the signal itself had ended the process; 255 means
    // that it exited by itself after handling it.
    ASSERT_EQ(vidaxo.wait_exit(test_support::patience), 255);
    auto out = vidaxo.out();
    // Searching backwards from position 0 can only match at the very start, so nothing may be
    // printed before the heading.
    EXPECT_EQ(out.rfind("Stack trace:\n", 0), 0u) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\n0x[0-9a-f]+: (\\?\\?\\?|.+ \\+ 0x[0-9a-f]+)\n"))) << out;
}

}  // namespace
