/*
 * Drives VinConfig through its static functions and checks both the file on disk and the values
 * held in memory. load fills the state that get_string and set then work on, so a test writes its
 * own file and loads it before using them. A successful set also writes the file, which is why
 * some tests load again before reading: only then do the values come from the disk.
 */
#include "vidaxo/vin_config.h"

#include <gtest/gtest.h>

#include <toml++/toml.h>
#include <filesystem>
#include <optional>

#include "test_support/hostile_toml.h"
#include "test_support/sandbox.h"

namespace {

using vidaxo::VinConfig;
namespace fs = std::filesystem;

fs::path config_file() {
    return test_support::root() / "vidaxo.toml";
}

TEST(VinConfig, ANewFileReceivesTheDefaultsAsOneTable) {
    // An empty file is valid TOML, so the sets start from a table without entries.
    test_support::write_file(config_file(), "");
    VinConfig::load(config_file().string());
    EXPECT_TRUE(VinConfig::set("log.level", "error"));
    EXPECT_TRUE(VinConfig::set("log.type", "file"));
    EXPECT_TRUE(VinConfig::set("log.file", "/var/log/corvane/vin.log"));

    auto written = toml::parse_file(config_file().string());
    // The dots in the keys must turn into nesting: one "log" table with three entries, not three
    // entries at the top.
    ASSERT_EQ(written.size(), 1u);
    const auto* log = written["log"].as_table();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->size(), 3u);
    EXPECT_EQ(written["log"]["level"].value<std::string>(), "error");
    EXPECT_EQ(written["log"]["type"].value<std::string>(), "file");
    EXPECT_EQ(written["log"]["file"].value<std::string>(), "/var/log/corvane/vin.log");

    VinConfig::load(config_file().string());
    EXPECT_EQ(VinConfig::get_string("log.level"), "error");
    EXPECT_EQ(VinConfig::get_string("log.type"), "file");
    EXPECT_EQ(VinConfig::get_string("log.file"), "/var/log/corvane/vin.log");
}

TEST(VinConfig, GetStringAnswersOnlyTexts) {
    // Besides the first case, there is no answer for a number, a table, a path that goes on below
    // a text, an absent or empty key, and a file with a syntax error.
    struct Case {
        const char* file;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"[log]\nlevel = \"info\"\n", "log.level", "info"},
        {"[log]\nlevel = 3\n", "log.level", std::nullopt},
        {"[log]\nlevel = \"info\"\n", "log", std::nullopt},
        {"[log]\nlevel = \"info\"\n", "log.level.deeper", std::nullopt},
        {"[log]\nlevel = \"info\"\n", "log.type", std::nullopt},
        {"[log]\nlevel = \"info\"\n", "", std::nullopt},
        {"log = \"flat\"\n", "log.level", std::nullopt},
        {"[log\nlevel = \"info\"\n", "log.level", std::nullopt},
    };
    for (const auto& c : cases) {
        test_support::write_file(config_file(), c.file);
        VinConfig::load(config_file().string());
        EXPECT_EQ(VinConfig::get_string(c.key), c.expected) << c.file << " / " << c.key;
    }
    // The valid log.level stands before the over-deep key, yet it is not available either: the
    // file is refused as a whole.
    test_support::write_file(config_file(), "[log]\nlevel = \"info\"\n" + test_support::deep_dotted_key());
    VinConfig::load(config_file().string());
    EXPECT_EQ(VinConfig::get_string("log.level"), std::nullopt);
    VinConfig::load((test_support::root() / "missing.toml").string());
    EXPECT_EQ(VinConfig::get_string("log.level"), std::nullopt);
}

TEST(VinConfig, RefusedSetsLeaveFileAndCacheAlone) {
    // Refused are a key that would need a table where a text stands, an empty key, and a set after
    // a file that did not parse.
    struct Case {
        const char* file;
        const char* key;
    } cases[] = {
        {"a = \"text\"\n", "a.b"},
        {"a = \"text\"\n", ""},
        {"[a\nb = \"broken\"\n", "a.b"},
    };
    for (const auto& c : cases) {
        test_support::write_file(config_file(), c.file);
        VinConfig::load(config_file().string());
        EXPECT_FALSE(VinConfig::set(c.key, "new")) << c.key;
        EXPECT_EQ(test_support::read_file(config_file()), c.file);
    }
    test_support::write_file(config_file(), "a = \"text\"\n");
    VinConfig::load(config_file().string());
    EXPECT_FALSE(VinConfig::set("a.b", "new"));
    // The text was not replaced by a table in memory on the way to refusing "a.b".
    EXPECT_EQ(VinConfig::get_string("a"), "text");
}

TEST(VinConfig, SetMakesTheTablesOnTheWayAndKeepsTheRest) {
    test_support::write_file(config_file(), "[log]\nlevel = \"info\"\n");
    VinConfig::load(config_file().string());
    // Neither x nor x.y exists yet, so both tables have to be created.
    EXPECT_TRUE(VinConfig::set("x.y.z", "deep"));
    EXPECT_TRUE(VinConfig::set("log.level", "debug"));
    VinConfig::load(config_file().string());
    EXPECT_EQ(VinConfig::get_string("x.y.z"), "deep");
    EXPECT_EQ(VinConfig::get_string("log.level"), "debug");
}

TEST(VinConfig, AFileThatCannotBeWrittenIsNotReportedAsWritten) {
    test_support::write_file(config_file(), "[log]\nlevel = \"info\"\n");
    VinConfig::load(config_file().string());
    fs::remove(config_file());
    // A directory at the file's path makes opening it for writing fail even for root, which
    // permission bits would not.
    fs::create_directory(config_file());
    EXPECT_FALSE(VinConfig::set("log.level", "debug"));
    // The failed write must not leave "debug" behind in memory.
    EXPECT_EQ(VinConfig::get_string("log.level"), "info");
}

TEST(VinConfig, SplitKeyReadsThePartsBetweenTheDots) {
    // An empty part is kept at the start and between two dots but not at the end: ".a" gives two
    // parts, "a." one, and an empty key none.
    struct Case {
        const char* key;
        std::vector<std::string> parts;
    } cases[] = {
        {"log.level", {"log", "level"}},
        {"a..b", {"a", "", "b"}},
        {"a.", {"a"}},
        {".a", {"", "a"}},
        {"", {}},
        {"plain", {"plain"}},
    };
    for (const auto& c : cases) EXPECT_EQ(VinConfig::split_key(c.key), c.parts) << c.key;
}

}  // namespace
