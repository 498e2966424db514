/*
 * Drives whole start-up runs of lumeno_main inside the test process, from option parsing to the
 * ordered stop, and judges them by what they leave behind. A test lays out files under the sandbox
 * root, calls run_lumeno, then reads the result, the captured output, the rewritten settings file
 * and the key-value store, which is reset before a run and so still holds that run's values
 * afterwards. Runs with bare_deps that get as far as the UI choice end with -1, so that result is
 * the normal end here. Tests that need a later stage create /dev/fb0 and pass a fake application
 * in the third slot of StartupDeps. State that cannot be undone within a process, such as the stop
 * flag, is confined to in_new_process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <asio/post.hpp>

#include "ax_sim/control.h"
#include "axbuf/axframe_reader.h"
#include "fake_ui_app.h"
#include "lumeno_test_support.h"
#include "test_support/new_process.h"
#include "test_support/unix_stream_listener.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/worker_pool.h"
#include "userapp/user_app_manager.h"

namespace {

using testing::HasSubstr;
using testing::Not;

TEST(StartupTest, HelpWinsOverVersionAndTouchesNoFile) {
    auto run = run_lumeno({"-v", "-h"}, bare_deps());
    EXPECT_EQ(run.result, 0);
    EXPECT_THAT(run.out, HasSubstr("UI App for Vormand-Pro"));
    EXPECT_THAT(run.out, HasSubstr("Print help message"));
    EXPECT_THAT(run.out, HasSubstr("Print VERSION"));
    // The version line ends in " - normal", so its absence shows that -v had no effect although it
    // came first.
    EXPECT_THAT(run.out, Not(HasSubstr(" - normal")));
    EXPECT_FALSE(std::filesystem::exists(config_path()));
}

TEST(StartupTest, VersionPrintsTheFourBuildConstants) {
    auto run = run_lumeno({"--version"}, bare_deps());
    EXPECT_EQ(run.result, 0);
    // MatchesRegex must match the whole text, so this also fails if the run prints anything else
    // to stdout.
    EXPECT_THAT(run.out, testing::MatchesRegex("[0-9a-f]{40} - (dirty|clean) - "
                                               "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2} - normal\n"));
    EXPECT_FALSE(std::filesystem::exists(config_path()));
}

TEST(StartupTest, UnusableOptionsOrLogSettingsEndWithTheMessageAndOne) {
    struct Case {
        std::vector<std::string> args;
        const char* config;
        // Compared as a substring of stderr. The first message is written as two adjacent literals
        // because a hex escape takes as many hex digits as follow it, and the b of "bogus" would
        // become part of \x98.
        const char* message;
    } cases[] = {
        {{"--bogus"},
         nullptr,
         "Option \xE2\x80\x98"
         "bogus\xE2\x80\x99 does not exist"},
        {{"-x"}, nullptr, "x"},
        {{"-d", "ghchk"}, nullptr, "Unexpected argument 'ghchk'"},
        {{}, "[log]\ntype = 'syslog'\n", "Unsupported sink type or missing file path: syslog"},
    };
    for (const auto& c : cases) {
        // The settings file outlives a run, so it is removed first; a null config then really
        // means that the case starts without one.
        std::filesystem::remove(config_path());
        if (c.config) write_config(c.config);
        auto run = run_lumeno(c.args, bare_deps());
        EXPECT_EQ(run.result, 1) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
}

TEST(StartupTest, SigpipeIsIgnoredFromTheStart) {
    // The disposition belongs to the whole process and an earlier run may have left it at SIG_IGN.
    // Resetting it makes this run prove the change, and the refused option shows that it happens
    // even when start-up gets no further than the command line.
    signal(SIGPIPE, SIG_DFL);
    run_lumeno({"--bogus"}, bare_deps());
    struct sigaction action {};
    sigaction(SIGPIPE, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
}

TEST(StartupTest, GhchkWithoutAFileCreatesEveryDefaultAndReturnsZero) {
    auto run = run_lumeno({"--ghchk"}, bare_deps());
    EXPECT_EQ(run.result, 0);
    auto config = read_config();
    int keys = 0;
    // Recurses into tables and counts only what is not a table, so [http_server] adds nothing
    // itself while its port adds one, and an array counts as a single key. It is a std::function
    // because the lambda has to call itself by name.
    std::function<void(const toml::table&)> count = [&](const toml::table& table) {
        for (const auto& [key, node] : table) {
            if (node.is_table()) {
                count(*node.as_table());
            } else {
                ++keys;
            }
        }
    };
    count(config);
    // A setting added to or dropped from the written defaults changes this total, so the number
    // has to move with it.
    EXPECT_EQ(keys, 33);
    EXPECT_EQ(config["http_server"]["port"].value<int>(), 65501);
    EXPECT_EQ(config["ui"]["setup"].value<bool>(), true);
    EXPECT_EQ(config["log"]["file"].value<std::string>(), "/var/log/corvane/lumeno.log");

    // The info line needs a level that shows it.
    auto debug = run_lumeno({"--ghchk", "-d"}, bare_deps());
    EXPECT_EQ(debug.result, 0);
    EXPECT_THAT(debug.out, HasSubstr("[main] [info] --ghchk feature disabled in build"));
    // The run ends before the listing of hardware and settings that an ordinary debug run prints.
    EXPECT_THAT(debug.out, Not(HasSubstr("-- HW:")));
}

TEST(StartupTest, SettingsReachTheStoreAndMissingOnesTakeTheirDefaults) {
    write_config(
        "[strip]\nhor = 0\nver = 7\nstate = true\n[oled]\ndir = false\nsleep = 30\n"
        "[backlight]\nautoclock = 'clock'\n[ui]\nsetup = false\n");
    // The -d switch brings debug-level logging to the console, which is what makes the log lines
    // below appear in run.out.
    auto run = run_lumeno({"-d"}, bare_deps());
    EXPECT_EQ(run.result, -1);
    auto& store = KVStore::instance();
    // Mixes values from the file with defaults for keys it leaves out. Some are changed on the way
    // to the store: hor = 0 is stored as 1, and the brightness is stored as 68 while the log
    // prints bn:100.
    std::pair<const char*, const char*> expected[] = {
        {"ssd1312_example", "false"}, {"backlight_pwm_chip", "0"},
        {"backlight_pwm_chan", "0"},  {"backlight_root", "/sys/class/backlight/backlight"},
        {"backlight_value", "100"},   {"timeout_widget", "clock"},
        {"led_strip_hor_num", "1"},   {"led_strip_ver_num", "7"},
        {"led_strip_on", "true"},     {"led_strip_brightness", "68"},
        {"oled_sleep_s", "30"},       {"oled_dir", "false"},
        {"time_format", "12h"},       {"i18n_lang", "en-US"},
    };
    // get_string returns an optional, so a key that was never stored compares unequal and fails
    // here under its own name.
    for (const auto& [key, value] : expected) EXPECT_EQ(store.get_string(key), value) << key;
    // The run ended at the UI choice, before need_exit is given its first value.
    EXPECT_FALSE(store.get_string("need_exit").has_value());
    // The log shows hor:0 although the store holds 1, so the two checks cover different stages of
    // the same setting.
    EXPECT_THAT(run.out, HasSubstr("-- led strip -- hor:0 ver:7 bn:100 state:true"));
    EXPECT_THAT(run.out, HasSubstr("-- key[3] 3:2:0 3000-8000"));
    EXPECT_THAT(run.out, HasSubstr("-- http server port: 65501"));
    EXPECT_THAT(run.out, HasSubstr("[main] [warning] fb /dev/fb0 not found"));
    EXPECT_THAT(run.out, HasSubstr("[main] [error] could not find any ui app"));
}

TEST(StartupTest, AKeyLineThatCannotBeOpenedIsNotLogged) {
    // The fresh root has no GPIO chip, so the key monitor stays passive without a word.
    write_config("[ui]\nsetup = false\n");
    auto run = run_lumeno({"-d"}, bare_deps());
    EXPECT_EQ(run.result, -1);
    std::vector<std::string> warnings;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[warning]") != std::string::npos) warnings.push_back(line);
    // ElementsAre with one matcher demands exactly one warning, so a new warning from any part of
    // start-up fails this test, not only one about the key line.
    EXPECT_THAT(warnings, testing::ElementsAre(HasSubstr("[main] [warning] fb /dev/fb0 not found")))
        << run.out;
}

TEST(StartupTest, AHostInfoPortInUseIsLoggedAndStartUpGoesOn) {
    write_config("[ui]\nsetup = false\n");
    // Holds UDP port 65502 on all addresses for the length of the run, so that the program's own
    // bind fails. It is closed right after the run to leave the port free for later tests.
    int taken = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(65502);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto run = run_lumeno({"-d"}, bare_deps());
    close(taken);
    EXPECT_EQ(run.result, -1);
    EXPECT_THAT(run.out, HasSubstr("[main] [warning] UDPCC setup failed!"));
    // Reaching the UI choice shows that the failed setup did not end start-up.
    EXPECT_THAT(run.out, HasSubstr("[main] [error] could not find any ui app"));
}

TEST(StartupTest, SetupProgramHandsOverItsLanguage) {
    struct Case {
        const char* name;
        bool setup;
        // Whether the setup program is installed. Without it the language file is laid down
        // directly, to show that a file alone is not picked up.
        bool program;
        int status;
        const char* lang_file;  // nullptr: the program leaves none
        // The language expected in both the settings file and the store. Surrounding blanks and
        // control characters are trimmed, so " zh-CN\n" becomes "zh-CN", while an empty file
        // yields an empty language and not the default.
        const char* lang;
        // The flag is cleared once a language file has been taken over, even an empty one or one
        // left by a program that exits with 3. Without a file it stays true, so set-up is still
        // due at the next start.
        bool setup_after;
    } cases[] = {
        {"blank and line end", true, true, 0, " zh-CN\n", "zh-CN", false},
        {"control characters", true, true, 0,
         "\t\x01"
         "de-DE\r\n\x7f",
         "de-DE", false},
        {"empty file", true, true, 0, "", "", false},
        {"no file", true, true, 0, nullptr, "en-US", true},
        {"program fails", true, true, 3, "fr-FR", "fr-FR", false},
        {"no program", true, false, 0, "it-IT", "en-US", true},
        {"set-up done", false, true, 0, "es-ES", "en-US", false},
    };
    auto program = test_support::in_root("/usr/bin/lumeno_setup");
    auto lang = test_support::in_root("/tmp/lumeno_setup_lang");
    auto ran = test_support::root() / "setup-ran";
    std::filesystem::create_directories(lang.parent_path());
    for (const auto& c : cases) {
        std::filesystem::remove(lang);
        std::filesystem::remove(program);
        // All three files are removed because the rows share the sandbox: a marker or language
        // file from the row before would otherwise pass for this row's result.
        std::filesystem::remove(ran);
        write_config(c.setup ? "[ui]\nsetup = true\n" : "[ui]\nsetup = false\n");
        if (c.program) {
            // The script touches the marker only when it gets exactly one argument and that
            // argument is empty, so the marker checks the call as well as the fact that the
            // program ran.
            std::string script =
                "#!/bin/sh\n[ \"$#\" = 1 ] && [ -z \"$1\" ] && touch '" + ran.string() + "'\n";
            // Written by the script itself, so in the "set-up done" row es-ES never reaches the
            // disk: the program is installed but not started.
            if (c.lang_file)
                script += "printf '%s' '" + std::string(c.lang_file) + "' > '" + lang.string() + "'\n";
            script += "exit " + std::to_string(c.status) + "\n";
            test_support::write_file(program, script);
            // A script without the execute permission could not be started, and the row would
            // behave as if no program were there.
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        } else if (c.lang_file) {
            test_support::write_file(lang, c.lang_file);
        }

        auto run = run_lumeno({}, bare_deps());
        EXPECT_EQ(run.result, -1) << c.name;
        EXPECT_EQ(std::filesystem::exists(ran), c.program && c.setup) << c.name;
        auto config = read_config();
        // The fallbacks equal the defaults, so a row passes whether the run wrote the default into
        // the file or left the key out.
        EXPECT_EQ(config["i18n"]["lang"].value_or(std::string("en-US")), c.lang) << c.name;
        EXPECT_EQ(config["ui"]["setup"].value_or(true), c.setup_after) << c.name;
        EXPECT_EQ(KVStore::instance().get_string("i18n_lang"), c.lang) << c.name;
    }
}

TEST(StartupTest, OnlyARegularLanguageFileIsReadAndOnlyItsStart) {
    auto program = test_support::in_root("/usr/bin/lumeno_setup");
    // Succeeds without writing a language, so what the run finds is exactly what the case's make
    // put there.
    test_support::write_file(program, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    auto lang = test_support::in_root("/tmp/lumeno_setup_lang");
    auto elsewhere = test_support::root() / "elsewhere";
    // If the link were followed, this text would turn up as the language instead of en-US.
    test_support::write_file(elsewhere, "secret");
    std::filesystem::create_directories(lang.parent_path());
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string lang;
        bool setup_after;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(lang.c_str(), 0600), 0); }, "en-US", true},
        {"a symbolic link", [&] { std::filesystem::create_symlink(elsewhere, lang); }, "en-US", true},
        {"a directory", [&] { std::filesystem::create_directory(lang); }, "en-US", true},
        {"a long file", [&] { test_support::write_file(lang, "de-DE" + std::string(1 << 20, 'x')); },
         "de-DE" + std::string(64 - 5, 'x'), false},
    };
    for (const auto& c : cases) {
        // remove_all, since one of the cases leaves a directory; a link is removed without
        // touching its target.
        std::filesystem::remove_all(lang);
        write_config("[ui]\nsetup = true\n");
        c.make();
        auto run = run_lumeno({}, bare_deps());
        EXPECT_EQ(run.result, -1) << c.name;
        auto config = read_config();
        EXPECT_EQ(config["i18n"]["lang"].value_or(std::string("en-US")), c.lang) << c.name;
        EXPECT_EQ(config["ui"]["setup"].value_or(true), c.setup_after) << c.name;
    }
}

// The setup program stops start-up with a real SIGTERM to this process. The stop flag it raises is never
// cleared: the case runs in a process of its own.
TEST(StartupTest, SigtermDuringTheSetupProgramEndsInOrder) {
    test_support::in_new_process([] {
        auto program = test_support::in_root("/usr/bin/lumeno_setup");
        std::filesystem::create_directories(test_support::in_root("/tmp"));
        // $PPID is the process that started the script, here the one running lumeno_main. The
        // language is written after the signal, so finding en-GB later shows that the program was
        // allowed to finish and its answer was still used.
        test_support::write_file(program, "#!/bin/sh\nkill -TERM $PPID\nprintf en-GB > '" +
                                              test_support::in_root("/tmp/lumeno_setup_lang").string() +
                                              "'\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // The framebuffer has to exist, or the application in the third slot of the deps would not
        // be tried.
        test_support::write_file(test_support::in_root("/dev/fb0"), "");

        std::shared_ptr<FakeUiApp> app;
        StartupDeps deps{HardwareInfo::from_line(""),
                         {},
                         fake_factory(app, {.result = 5, .wait_for_stop = true, .ask_api = false}, {})};
        auto begin = std::chrono::steady_clock::now();
        auto run = run_lumeno({"-d"}, deps);
        // The signal arrives before the application exists. A stop request lost in between would
        // leave the application waiting, and this bound would be exceeded.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));

        EXPECT_EQ(run.result, 5);
        ASSERT_TRUE(app);
        // Even with the stop already requested the application is run, and its result of 5 becomes
        // the program's.
        EXPECT_EQ(app->calls.back(), "run");
        EXPECT_EQ(read_config()["i18n"]["lang"].value<std::string>(), "en-GB");
        EXPECT_EQ(KVStore::instance().get_string("need_exit"), "true");
        EXPECT_THAT(run.out, HasSubstr("app return: 5"));
        EXPECT_THAT(run.out, HasSubstr("Wait for other threads to exit"));
        EXPECT_THAT(run.out, HasSubstr("Server thread terminated successfully"));
    });
}

}  // namespace

namespace {

TEST(StartupTest, TheFrameReaderLogsWithTheProgramsSettings) {
    write_config("[ui]\nsetup = false\n");
    auto run = run_lumeno({"-d"}, bare_deps());
    EXPECT_EQ(run.result, -1);
    // The reader is a process-wide singleton, so its logger can still be examined after the run
    // has ended.
    auto logger = AXFrameReader::instance().get_logger();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->name(), "AXFrameReader");
    EXPECT_EQ(logger->level(), spdlog::level::debug);
}

// With the strip switched on and no SPI device, the supervisor's task tries a worker every other round;
// each try takes and gives back a frame token, which the sleep socket shows.
// It stops with a real SIGTERM, whose flag is never cleared: the case runs in a process of its own.
TEST(StartupTest, TheLedStripTaskRunsOnTheSupervisorThread) {
    test_support::in_new_process([] {
        test_support::write_file(test_support::in_root("/dev/fb0"), "");
        write_config("[ui]\nsetup = false\n[strip]\nstate = true\nhor = 4\nver = 2\nvalue = 50\n");
        // Listening starts before the run so that the first connection is not missed.
        test_support::UnixStreamListener listener(tools::fixed_path("/run/kvm/kvm_sleep_sock"));
        std::jthread stopper([&listener] {
            // The outcome of the wait is not used: SIGTERM is sent after four connections or after
            // three seconds, so a strip task that does nothing ends in a failed check below and
            // not in a hang.
            listener.wait_for(4, std::chrono::seconds(3));
            kill(getpid(), SIGTERM);
        });
        std::shared_ptr<FakeUiApp> app;
        StartupDeps deps{HardwareInfo::from_line(""),
                         {},
                         fake_factory(app, {.result = 5, .wait_for_stop = true, .ask_api = false}, {})};
        auto run = run_lumeno({"-d"}, deps);
        EXPECT_EQ(run.result, 5);
        auto bytes = listener.connections();
        // Must be an ASSERT, since the lines below index the list. Four connections stand for two
        // tries, each taking a token and giving it back.
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], "\x03");
        EXPECT_EQ(bytes[1], "\x02");
        EXPECT_THAT(run.out, HasSubstr("Server thread terminated successfully"));
    });
}

// While it runs, posts a job to the worker pool that notes what it sees when it ends, 200 ms later.
class PoolJobApp : public FakeUiApp {
  public:
    using Names = std::vector<std::string>;
    PoolJobApp() : FakeUiApp({.ask_api = false}) {}
    int run() override {
        // Taken before the job is posted, so it shows what the SoC journal held when the
        // application began to run.
        soc_at_run = ax_sim::journal_names();
        // The job uses this object after run may have returned. That holds because the test keeps
        // its own shared_ptr to the application until the whole run is over.
        asio::post(*worker_pool(), [this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // "missing" keeps a key that was never set apart from one that is set to false.
            need_exit_after_job = KVStore::instance().get_string("need_exit").value_or("missing");
            soc_after_job = ax_sim::journal_names();
            job_done = true;
        });
        // Does not wait for the job, so the stop begins while the job may still be sleeping, which
        // is the situation under test.
        return FakeUiApp::run();
    }
    Names soc_at_run;
    Names soc_after_job;
    std::string need_exit_after_job;
    // Set last in the job. Being atomic, it also orders the plain fields written before it for a
    // thread that reads true.
    std::atomic<bool> job_done{false};
};

// The stop waits for the pool's jobs before it raises need_exit, and the SoC's media system is taken
// before the UI application runs and given back last.
TEST(StartupTest, TheStopWaitsForThePoolAndReleasesTheSocLast) {
    test_support::write_file(test_support::in_root("/dev/fb0"), "");
    write_config("[ui]\nsetup = false\n");
    auto app = std::make_shared<PoolJobApp>();
    // Hands out the test's own object instead of a new one, so its notes can be read after the
    // run.
    UiAppFactory factory = [app](const UiStartContext& context) {
        return UiAppCandidate{app, app, FakeReso{context}, {app}, app, app};
    };
    auto run = run_lumeno({"-d"}, StartupDeps{HardwareInfo::from_line(""), {}, factory});
    using Names = PoolJobApp::Names;
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(app->job_done);
    // If the stop raised the flag without waiting for the pool, the job would wake after 200 ms
    // and note "true".
    EXPECT_EQ(app->need_exit_after_job, "false");
    EXPECT_EQ(app->soc_at_run, Names{"AX_SYS_Init"});
    EXPECT_EQ(app->soc_after_job, Names{"AX_SYS_Init"});
    // The extra parentheses are needed because the preprocessor would take the comma inside the
    // braces as a separator between macro arguments.
    EXPECT_EQ(ax_sim::journal_names(), (Names{"AX_SYS_Init", "AX_SYS_Deinit"}));
}

TEST(StartupTest, AnApplicationThatThrowsStillStopsInOrder) {
    test_support::write_file(test_support::in_root("/dev/fb0"), "");
    write_config("[ui]\nsetup = false\n");
    std::shared_ptr<FakeUiApp> app;
    StartupDeps deps{
        HardwareInfo::from_line(""), {}, fake_factory(app, {.ask_api = false, .throws = true}, {})};
    auto run = run_lumeno({"-d"}, deps);
    // The same result as when no application is found, so the log line below is what tells the two
    // apart.
    EXPECT_EQ(run.result, -1);
    EXPECT_THAT(run.out, HasSubstr("[main] [error] ui app failed: display gone"));
    EXPECT_THAT(run.out, HasSubstr("Server thread terminated successfully"));
    // The flag is raised on this path too, so threads that watch it are told to end although run
    // never returned a value.
    EXPECT_EQ(KVStore::instance().get_string("need_exit"), "true");
}

}  // namespace

namespace {

// The catalogue is the process's and is set up once: the case runs in a process of its own.
TEST(StartupTest, TheLvglAppBringsTheUserAppCatalogue) {
    test_support::in_new_process([] {
        test_support::write_file(test_support::in_root("/dev/fb0"), "");
        std::filesystem::create_directories(test_support::in_root("/dev/shm/corvane"));
        write_config("[ui]\nsetup = false\n");
        std::shared_ptr<FakeUiApp> app;
        StartupDeps deps{HardwareInfo::from_line(""), {}, fake_factory(app, {.ask_api = false}, {})};
        // Before the run the catalogue is not initialised, so merging even one installed app gives
        // nothing. This is the baseline for the same call after the run.
        EXPECT_TRUE(UserAppManager::instance().merge_with_local({{"clock", {}}}).empty());
        auto run = run_lumeno({"-d"}, deps);
        ASSERT_EQ(run.result, 0) << run.out;
        // Only an initialised catalogue merges the installed apps.
        EXPECT_EQ(UserAppManager::instance().merge_with_local({{"clock", {}}}).size(), 1u);
        // The test creates only the parent directory, so the ui directory comes from the code
        // under test.
        EXPECT_TRUE(std::filesystem::is_directory(test_support::in_root("/dev/shm/corvane/ui")));
    });
}

}  // namespace
