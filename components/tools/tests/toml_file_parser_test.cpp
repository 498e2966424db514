/*
 * Checks the configuration parser against real files: typed reads, writes that go to both file and
 * cache, refused or failed writes, and the log lines of each operation. The parser is used through
 * static calls, so its path and cache outlive a test; each test therefore points it at a file of
 * its own before relying on it. Results are often checked twice, once through the parser's cache
 * and once by reading the file, since the two could differ.
 */
#include "tools/toml_file_parser.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <toml++/toml.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <variant>

#include "test_support/hostile_toml.h"
#include "test_support/log_lines.h"
#include "test_support/sandbox.h"
#include "tools/default_config.h"

namespace {

namespace fs = std::filesystem;
using tools::TomlFileParser;

class TomlFileParserTest : public testing::Test {
  protected:
    fs::path file = test_support::in_root("/etc/kvm/lumeno.toml");
    // Writing comes first because set_path reads the file into the cache; a later change to the
    // file alone is not seen by get.
    void load(std::string_view text) {
        test_support::write_file(file, text);
        TomlFileParser::set_path(file.string());
    }
};

TEST_F(TomlFileParserTest, DefaultsWriterWritesAllKeysWithTheirTypes) {
    // Starting from an empty file means that every key found afterwards was put there by the
    // defaults writer.
    load("");
    tools::write_default_config();
    using Value = std::variant<std::string, bool, int64_t>;
    // Each literal picks its variant member: text becomes a std::string, true and false a bool,
    // and a plain integer widens to int64_t, the type in which toml++ stores integers.
    const std::pair<const char*, Value> expected[] = {
        {"log.level", "error"},
        {"log.type", "file"},
        {"log.file", "/var/log/corvane/lumeno.log"},
        {"ui.fb", "/dev/fb0"},
        {"ui.ssd1312.example", false},
        {"ui.lvgl.example", false},
        {"ui.usb_screen.enable", false},
        {"http_server.port", 65501},
        {"indev.key.version", 3},
        {"indev.key.bus", 3},
        {"indev.key.num", 2},
        {"indev.key.active", 0},
        {"indev.key.lpt", 3000},
        {"indev.key.llpt", 8000},
        {"indev.tp.dev", "/dev/input/event0"},
        {"indev.rotary.dev", "/dev/input/event1"},
        {"indev.rokey.dev", "/dev/input/event2"},
        {"backlight.pwm.chip", 0},
        {"backlight.pwm.chan", 0},
        {"backlight.root", "/sys/class/backlight/backlight"},
        {"backlight.value", 100},
        {"backlight.autoclock", "none"},
        {"strip.hor", 5},
        {"strip.ver", 5},
        {"strip.state", false},
        {"strip.value", 100},
        {"oled.sleep", 0},
        {"oled.dir", true},
        {"time.format", "12h"},
        {"userapp.gtimeout", 8},
        {"userapp.cache_ref_inv", 60},
        {"ui.setup", true},
        {"i18n.lang", "en-US"},
    };
    auto parsed = toml::parse_file(file.string());
    // The loop over expected finds missing keys only; comparing the number of leaves also catches
    // a key written but not listed.
    size_t leaves = 0;
    // Held in a std::function so that the lambda can call itself for subtables. Tables themselves
    // are not counted, only the values in them.
    std::function<void(const toml::table&)> count = [&](const toml::table& table) {
        for (auto&& [key, node] : table) {
            if (auto* sub = node.as_table()) {
                count(*sub);
            } else {
                ++leaves;
            }
        }
    };
    count(parsed);
    EXPECT_EQ(leaves, std::size(expected));
    for (const auto& [key, value] : expected) {
        auto node = parsed.at_path(key);
        ASSERT_TRUE(node) << key;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The stored type is checked before the value because toml++'s value<T>() may
                // convert, for instance an integer to a bool. The assertion also leaves the lambda
                // on a mismatch, before the optional below is dereferenced.
                ASSERT_TRUE(node.is<T>()) << key;
                EXPECT_EQ(*node.value<T>(), v) << key;
            },
            value);
    }
    auto text = test_support::read_file(file);
    for (auto [before, after] :
         {std::pair{"active", "bus"}, {"bus", "llpt"}, {"lpt", "num"}, {"num", "version"}}) {
        // Both searches start at the table's header, so the same words in an earlier table don't
        // count.
        auto table = text.find("[indev.key]");
        EXPECT_LT(text.find(before, table), text.find(after, table)) << before << " before " << after;
    }
}

TEST_F(TomlFileParserTest, GetConversions) {
    load(R"(
text = "abc"
yes = true
no = false
two = 2
zero = 0
big = 4294967296
neg = -2147483648
whole = 5.0
half = 5.5
huge = 1e300
inf = inf
[nested.deeper]
value = 7
)");
    // The three optionals are what get must answer for the same key as string, bool and int;
    // nullopt means that the value has no such reading. For example, 4294967296 is 2^32, too large
    // for an int, yet still true as a flag because it is not zero.
    struct Case {
        const char* key;
        std::optional<std::string> text;
        std::optional<bool> flag;
        // Floats convert only when they are whole and fit: 5.0 gives 5, while 5.5, 1e300 and inf
        // give nothing. A bool reads as 1 or 0.
        std::optional<int> number;
    } cases[] = {
        {"text", "abc", std::nullopt, std::nullopt},
        {"yes", std::nullopt, true, 1},
        {"no", std::nullopt, false, 0},
        {"two", std::nullopt, true, 2},
        {"zero", std::nullopt, false, 0},
        {"big", std::nullopt, true, std::nullopt},
        {"neg", std::nullopt, true, -2147483648},
        {"whole", std::nullopt, std::nullopt, 5},
        {"half", std::nullopt, std::nullopt, std::nullopt},
        {"huge", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nested.deeper.value", std::nullopt, true, 7},
        {"nested.deeper", std::nullopt, std::nullopt, std::nullopt},
        {"nested.missing", std::nullopt, std::nullopt, std::nullopt},
        {"text.through", std::nullopt, std::nullopt, std::nullopt},
        {"nested..value", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TomlFileParser::get<std::string>(c.key), c.text) << c.key;
        EXPECT_EQ(TomlFileParser::get<bool>(c.key), c.flag) << c.key;
        EXPECT_EQ(TomlFileParser::get<int>(c.key), c.number) << c.key;
    }
    // Only an empty part at the end is ignored; the row "nested..value" above shows that one in
    // the middle finds nothing.
    EXPECT_EQ(TomlFileParser::get<int>("nested.deeper.value."), 7) << "a trailing dot adds no part";
}

TEST_F(TomlFileParserTest, SetCreatesTablesAndRewritesTheFile) {
    load("[strip]\nhor = 5\n");
    // Neither a nor a.b exists yet, so set has to create both tables on the way to c.
    EXPECT_TRUE(TomlFileParser::set<bool>("a.b.c", true));
    EXPECT_TRUE(TomlFileParser::set<int>("strip.hor", 0));
    EXPECT_TRUE(TomlFileParser::set<std::string>("i18n.lang", "zh-CN"));
    // Parsed directly with toml++, so these checks see what reached the file and not the parser's
    // cache.
    auto parsed = toml::parse_file(file.string());
    EXPECT_EQ(parsed.at_path("a.b.c").value<bool>(), true);
    EXPECT_EQ(parsed.at_path("strip.hor").value<int64_t>(), 0);
    EXPECT_EQ(parsed.at_path("i18n.lang").value<std::string>(), "zh-CN");
    EXPECT_EQ(TomlFileParser::get<int>("strip.hor"), 0);
    // A finished set leaves no temporary neighbour behind.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(TomlFileParserTest, EveryStringReadsBackAfterTheFileIsRewritten) {
    // An empty file text means that the string is stored through set; otherwise the file already
    // holds it in a multi-line form. TOML drops a newline right after the opening quotes, so the
    // seventh row starts with x and not with a line break.
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {
        {"", "three ''' quotes"},
        {"", "three \"\"\" quotes"},
        {"", "'''\"\"\"\n'''"},
        {"", "line\nbreak and\ttab"},
        {"", "back\\slash 'single' \"double\""},
        {"", "Wohnzimmer \u00e4"},
        {"[wifi]\nname = \"\"\"\nx'''y\n\"\"\"\n", "x'''y\n"},
        {"[wifi]\nname = '''a \"\"\" b'''\n", "a \"\"\" b"},
    };
    for (const auto& c : cases) {
        load(c.file);
        if (std::string(c.file).empty()) {
            ASSERT_TRUE(TomlFileParser::set<std::string>("wifi.name", c.text));
        }
        // Setting an unrelated key makes the parser write the whole table again, so wifi.name has
        // to survive the writer even when it came from the file.
        ASSERT_TRUE(TomlFileParser::set<int>("other.n", 1)) << c.text;
        // What the next start reads.
        TomlFileParser::set_path(file.string());
        EXPECT_EQ(TomlFileParser::get<std::string>("wifi.name"), c.text) << test_support::read_file(file);
        EXPECT_EQ(TomlFileParser::get<int>("other.n"), 1) << c.text;
    }
}

TEST_F(TomlFileParserTest, SetThroughAValueChangesNothing) {
    const char* text = "strip = \"flat\"\n";
    load(text);
    // strip is a string here, so there is no table to put hor in, and set must not replace the
    // string with one.
    EXPECT_FALSE(TomlFileParser::set<int>("strip.hor", 3));
    EXPECT_EQ(test_support::read_file(file), text);
    EXPECT_EQ(TomlFileParser::get<std::string>("strip"), "flat");
    EXPECT_EQ(TomlFileParser::get<int>("strip.hor"), std::nullopt);
}

TEST_F(TomlFileParserTest, FailedWriteAnswersFalseAndKeepsTheCache) {
    load("[strip]\nhor = 5\n");
    fs::remove(file);
    // A directory with something in it can neither be opened for writing as a file nor be replaced
    // by one, so the save fails whichever way it is done.
    fs::create_directories(file / "in-the-way");
    EXPECT_FALSE(TomlFileParser::set<int>("strip.hor", 9));
    // The cache still answers 5 and not 9: a value that was not saved must not show up in reads.
    EXPECT_EQ(TomlFileParser::get<int>("strip.hor"), 5);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_TRUE(fs::is_directory(file));
    // Clears the path again, as other tests write a regular file there.
    fs::remove_all(file);
}

TEST_F(TomlFileParserTest, SetAllSavesEveryKeyOrNone) {
    load("[strip]\nhor = 5\n");
    EXPECT_TRUE(
        TomlFileParser::set_all({{"strip.hor", 7}, {"strip.state", true}, {"i18n.lang", std::string("en")}}));
    auto parsed = toml::parse_file(file.string());
    EXPECT_EQ(parsed.at_path("strip.hor").value<int64_t>(), 7);
    EXPECT_EQ(parsed.at_path("strip.state").value<bool>(), true);
    EXPECT_EQ(parsed.at_path("i18n.lang").value<std::string>(), "en");

    // A key that cannot be set after one that could: neither is saved.
    const std::string before = test_support::read_file(file);
    // strip.hor can take 9, but it is then an integer and cannot hold deeper. The first change
    // must be undone in the cache as well, which the read of 7 below shows.
    EXPECT_FALSE(TomlFileParser::set_all({{"strip.hor", 9}, {"strip.hor.deeper", 1}}));
    EXPECT_EQ(test_support::read_file(file), before);
    EXPECT_EQ(TomlFileParser::get<int>("strip.hor"), 7);
}

TEST_F(TomlFileParserTest, InvalidOrMissingFileFallsBackEverywhere) {
    // The texts are broken syntax, a duplicate key and a key nested too deep. The last two begin
    // with a valid a = 1, yet get must answer nothing: no part of a refused file is used.
    const std::string texts[] = {"this is [not toml", "a = 1\na = 2\n",
                                 "a = 1\n" + test_support::deep_dotted_key()};
    for (const std::string& text : texts) {
        load(text);
        EXPECT_EQ(TomlFileParser::get<int>("a"), std::nullopt);
        EXPECT_FALSE(TomlFileParser::set<int>("a", 1));
        EXPECT_EQ(test_support::read_file(file), text) << "an unusable file is never rewritten";
    }
    // For a missing file, neither set_path nor get may create it.
    TomlFileParser::set_path((test_support::root() / "absent.toml").string());
    EXPECT_EQ(TomlFileParser::get<std::string>("log.level"), std::nullopt);
    EXPECT_FALSE(fs::exists(test_support::root() / "absent.toml"));
}

// spdlog's default logger writes to the sink while this lives.
class DefaultLoggerTo {
  public:
    // The previous logger is taken in the initialiser, before the body replaces it.
    explicit DefaultLoggerTo(std::shared_ptr<spdlog::sinks::sink> sink)
        : previous_(spdlog::default_logger()) {
        auto logger = std::make_shared<spdlog::logger>("capture", std::move(sink));
        // Trace level lets every message through to the sink, whatever its severity.
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    // A copy would restore the previous logger when it is destroyed, while the original still
    // expects to capture.
    DefaultLoggerTo(const DefaultLoggerTo&) = delete;
    DefaultLoggerTo& operator=(const DefaultLoggerTo&) = delete;
    ~DefaultLoggerTo() { spdlog::set_default_logger(previous_); }

  private:
    std::shared_ptr<spdlog::logger> previous_;
};

TEST_F(TomlFileParserTest, EachOperationLogsItsOwnTextsUnderItsOwnName) {
    const std::string absent = (test_support::root() / "absent.toml").string();
    // Rows "without a cache" first point the parser at a missing file, which logs a line of its
    // own. The expected line is therefore searched for among all lines captured.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string function;  // in the prefix, which names the operation called
        std::string text;      // the whole line after the prefix
    };
    const Case cases[] = {
        {"a file that is not there", [&] { TomlFileParser::set_path(absent); }, "TomlFileParser::set_path(",
         "load cache from " + absent + " failed"},
        {"a file that loads", [&] { load("a = 1\n"); }, "TomlFileParser::set_path(",
         "load cache from " + file.string() + " finish"},
        {"set without a cache",
         [&] {
             TomlFileParser::set_path(absent);
             TomlFileParser::set<int>("a", 1);
         },
         "TomlFileParser::set(", "cache expiration"},
        {"set_all without a cache",
         [&] {
             TomlFileParser::set_path(absent);
             TomlFileParser::set_all({{"a", 1}});
         },
         "TomlFileParser::set_all(", "cache expiration"},
        {"get without a cache",
         [&] {
             TomlFileParser::set_path(absent);
             TomlFileParser::get<int>("a");
         },
         "TomlFileParser::get(", "cache expiration"},
        {"set whose file cannot be written",
         [&] {
             load("a = 1\n");
             fs::remove(file);
             fs::create_directories(file / "in-the-way");
             TomlFileParser::set<bool>("a", true);
             fs::remove_all(file);
         },
         "TomlFileParser::set(", "write " + file.string() + " failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sink = std::make_shared<test_support::LogLines>();
        {
            // The inner scope restores the default logger before the lines are examined.
            DefaultLoggerTo capture(sink);
            c.act();
        }
        const auto lines = sink->lines();
        // The prefix ends in a bracket and a space, so the match covers the whole message: "cache
        // expiration" must follow "] " directly and end the line.
        const std::string ending = "] " + c.text;
        const bool found = std::ranges::any_of(lines, [&](const std::string& line) {
            // The function is looked for only in front of the message. Its opening parenthesis
            // matters: "TomlFileParser::set(" does not match a line from set_all.
            return line.starts_with('[') && line.ends_with(ending) &&
                   line.substr(0, line.size() - ending.size()).find(c.function) != std::string::npos;
        });
        EXPECT_TRUE(found) << testing::PrintToString(lines);
    }
}

}  // namespace
