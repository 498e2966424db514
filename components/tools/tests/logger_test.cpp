/*
 * Exercises DefaultLogger2, whose init() builds an spdlog logger from a level name and a sink
 * type, and LogSinkSettings, which fixes the path, size limit and file count of the file sink. The
 * file sink is shared by the loggers of a process and takes the settings in force when it is first
 * made. Tests that create it therefore run in a new process, while console loggers are tested in
 * this one.
 */
#include "tools/logger.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "test_support/new_process.h"
#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;

class LoggerTest : public testing::Test {
  protected:
    void SetUp() override {
        log_file = test_support::in_root("/var/log/corvane/lumeno.log");
        // The settings must be in place before the first "file" logger is initialised, because
        // later changes do not reach an existing sink.
        LogSinkSettings::set(log_file.string(), 2 * 1024 * 1024, 3);
    }
    fs::path log_file;
};

TEST_F(LoggerTest, LevelIsTheHigherOfItsOwnAndTheGlobalOne) {
    struct Case {
        const char* level;
        spdlog::level::level_enum global, expected;
    } cases[] = {
        {"warn", spdlog::level::trace, spdlog::level::warn},
        {"warning", spdlog::level::info, spdlog::level::warn},
        {"debug", spdlog::level::err, spdlog::level::err},
        {"err", spdlog::level::debug, spdlog::level::err},
        {"critical", spdlog::level::trace, spdlog::level::critical},
        {"verbose", spdlog::level::trace, spdlog::level::off},
        {"trace", spdlog::level::trace, spdlog::level::trace},
    };
    // The higher level wins: "debug" under a global err becomes err, and "err" under a global
    // debug stays err. An unknown name such as "verbose" turns into off, the highest level, so
    // that logger stays silent.
    for (const auto& c : cases) {
        // The global level has to be set before init(), which is where the two levels are
        // combined.
        spdlog::set_level(c.global);
        DefaultLogger2 logger("main");
        logger.init(c.level, "console", "/dev/null");
        EXPECT_EQ(logger.get_logger()->level(), c.expected) << c.level;
        EXPECT_EQ(logger.get_logger()->name(), "main");
    }
}

TEST_F(LoggerTest, UnknownSinkTypeThrowsAndKeepsTheLogger) {
    DefaultLogger2 logger("main");
    // There is no logger until init() has succeeded once, so get_logger() can return null.
    EXPECT_EQ(logger.get_logger(), nullptr);
    logger.init("info", "console", "");
    auto before = logger.get_logger();
    try {
        logger.init("info", "syslog", "");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported sink type or missing file path: syslog");
    }
    // The failed init() must leave the earlier logger untouched, so the same pointer is expected
    // and not merely a non-null one.
    EXPECT_EQ(logger.get_logger(), before);
}

// The shared file sink is made once in a process, by its first "file" logger: each case that makes one
// runs in a new process, so that its sink is its own.
TEST_F(LoggerTest, FileLoggersShareOneFileWithThePattern) {
    test_support::in_new_process([&] {
        spdlog::set_level(spdlog::level::info);
        DefaultLogger2 first("main");
        first.init("info", "file", "ignored");
        // This comes after the first logger has made the sink, so it has no effect: both lines
        // land in log_file and other.log is never created.
        LogSinkSettings::set((test_support::root() / "other.log").string(), 1024, 1);
        DefaultLogger2 second("monitor_thread");
        second.init("info", "file", "ignored");
        first.get_logger()->info("one");
        second.get_logger()->error("two");
        // The file is read back at once, so buffered lines have to be written out first.
        first.get_logger()->flush();
        second.get_logger()->flush();

        auto text = test_support::read_file(log_file);
        EXPECT_FALSE(fs::exists(test_support::root() / "other.log"));
        EXPECT_NE(text.find("] [main] [info] one\n"), std::string::npos) << text;
        EXPECT_NE(text.find("] [monitor_thread] [error] two\n"), std::string::npos) << text;
        EXPECT_EQ(text.front(), '[');
        // The first "] [main]" must sit at index 24, after the opening bracket and a 23-character
        // timestamp. This pins millisecond precision without depending on the time.
        EXPECT_EQ(text.find("] [main]"), std::string("[2026-01-01 00:00:00.000").size()) << text;
    });
}

TEST_F(LoggerTest, ACharacterDeviceAsLogFileIsNeverRotated) {
    test_support::in_new_process([&] {
        // Debug mode logs to /dev/null; a rotation would rename the device node. A private node stands in.
        auto node = test_support::root() / "null";
        // Creating a device node needs root. A private one is used so that a wrong rotation would
        // rename this node and not the system's /dev/null.
        ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "needs root in the sandbox";
        // The limit is 4096 bytes and the 1000 lines below carry over 40 bytes each, so a regular
        // file would be rotated several times.
        LogSinkSettings::set(node.string(), 4096, 3);
        DefaultLogger2 logger("main");
        logger.init("info", "file", node.string());
        for (int i = 0; i < 1000; ++i)
            logger.get_logger()->error("line {} of a log that is far bigger than 4 KiB", i);
        logger.get_logger()->flush();
        struct stat info {};
        ASSERT_EQ(stat(node.c_str(), &info), 0);
        // A rotation would have moved the node to null.1 and left a regular file at its old name;
        // both signs are checked.
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_FALSE(fs::exists(test_support::root() / "null.1"));
    });
}

}  // namespace
