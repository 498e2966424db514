/*
 * Checks the loader that bounds TOML input before parsing it: nesting depth for texts, size and
 * file type for files. Generated texts sit just inside and well outside the depth bound, with dots
 * and brackets in strings and comments that must not count. The last test sends tables through the
 * writer and back, so that a saved file can be loaded again.
 */
#include "tools/toml_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support/hostile_toml.h"
#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using tools::toml_max_bytes;
using tools::toml_max_depth;

std::string repeated(std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

// An inline table with n levels below the top: a = { k = { k = ... = 1 } }.
std::string nested_tables(int n) {
    // nested_tables(2) gives a = { k = { k = 1 } }.
    return "a = " + repeated("{ k = ", n) + "1" + repeated(" }", n) + "\n";
}

std::string dotted(int parts) {
    return test_support::deep_dotted_key(static_cast<std::size_t>(parts));
}

TEST(TomlLoader, ParsesOrdinaryFilesWhateverTheirStringsAndCommentsHold) {
    // Thousands of dots and brackets inside strings, quoted keys and comments are plain text; a
    // depth count that took them for structure would refuse these files.
    const std::string deep_dots = repeated(".", 5000);
    const std::string deep_brackets = repeated("[{", 5000);
    const std::string texts[] = {
        "[backlight.pwm]\nchip = 0\n[log]\nlevel = \"error\"\nratio = 1.5\nwhen = 1979-05-27T07:32:00.999\n",
        "[[apps]]\nfolder = \"clock\"\nfiles = [\"clock/main.py\", 'clock/lib.py']\n[[apps]]\nfolder = "
        "\"x\"\n",
        "a = \"" + deep_dots + "\"\nb = '" + deep_brackets + "'\n# " + deep_dots + deep_brackets + "\n",
        "a = \"\"\"\n" + deep_dots + "\n\\\"\"\" " + deep_brackets + "\"\"\"\"\nb = '''" + deep_dots +
            "''''\n",
        "\"" + deep_dots + "\".'" + deep_dots + "' = 1\n",
        "a = \"\\\"" + deep_dots + "\"\n",
        dotted(toml_max_depth + 1),
        nested_tables(toml_max_depth - 1),
        "x = [\n  1,\n  2,\n]\n" + dotted(toml_max_depth + 1),
    };
    for (const std::string& text : texts) {
        auto parsed = tools::parse_toml_text(text, "test.toml");
        EXPECT_TRUE(parsed) << text.substr(0, 200) << ": " << parsed.error().description;
    }
    // Acceptance alone doesn't show that the values arrived, so two are read back from the first
    // text.
    auto parsed = tools::parse_toml_text(texts[0], "test.toml");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->at_path("backlight.pwm.chip").value<int>(), 0);
    EXPECT_EQ(parsed->at_path("log.level").value<std::string>(), "error");
}

TEST(TomlLoader, RefusesKeysAndValuesNestedTooDeepBeforeParsing) {
    // The bound is exact for dotted keys: toml_max_depth + 1 parts are accepted above, and one
    // more is refused here. Nine inline tables with k.k.k.k add 36 key parts below a. The last row
    // checks that counting resumes after a string and a comment.
    const std::string texts[] = {
        dotted(50'000),
        dotted(toml_max_depth + 2),
        // Appended: g++ 12 at -O3 takes "[" + a string for an overlapping copy.
        std::string("[").append(dotted(50'000).substr(0, 100'000)).append("]\n"),
        std::string("[[").append(dotted(50'000).substr(0, 100'000)).append("]]\n"),
        nested_tables(toml_max_depth + 1),
        "a = " + repeated("[", 50'000) + repeated("]", 50'000) + "\n",
        // Dotted keys inside inline tables add up.
        "a = " + repeated("{ k.k.k.k = ", 9) + "1" + repeated(" }", 9) + "\n",
        "x = \"a.b.c\" # [[[\n" + dotted(50'000),
    };
    for (const std::string& text : texts) {
        auto parsed = tools::parse_toml_text(text, "test.toml");
        ASSERT_FALSE(parsed) << text.substr(0, 200);
        EXPECT_EQ(parsed.error().line, 0u);
        EXPECT_NE(parsed.error().description.find("nested deeper than"), std::string::npos)
            << parsed.error().description;
    }
}

TEST(TomlLoader, ReportsAParseErrorWithItsLine) {
    // The value is missing on the second line, and lines count from 1.
    auto parsed = tools::parse_toml_text("a = 1\nb = \n", "test.toml");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().line, 2u);
}

TEST(TomlLoader, RefusesFilesOverTheSizeBoundAndWhatIsNotARegularFile) {
    const fs::path file = test_support::in_root("/etc/kvm/lumeno.toml");
    // "a = 1" and its newline take 6 bytes and the closing newline 1, so toml_max_bytes - 7
    // comment characters fill the file exactly to the bound. One more newline then exceeds it.
    std::string at_bound = "a = 1\n" + std::string(toml_max_bytes - 7, '#') + "\n";
    ASSERT_EQ(at_bound.size(), toml_max_bytes);
    test_support::write_file(file, at_bound);
    EXPECT_TRUE(tools::load_toml_file(file.string()));
    test_support::write_file(file, at_bound + "\n");
    auto loaded = tools::load_toml_file(file.string());
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().description.find("larger than"), std::string::npos);

    // A FIFO without a writer would block a plain open and read for ever.
    const fs::path fifo = test_support::in_root("/etc/kvm/fifo.toml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path missing = test_support::in_root("/etc/kvm/missing.toml");
    // The FIFO, the directory and the missing file must each come back as an error; a load that
    // waited on the FIFO would hang the test here.
    for (const fs::path& path : {fifo, file.parent_path(), missing}) {
        loaded = tools::load_toml_file(path.string());
        EXPECT_FALSE(loaded) << path;
    }
    EXPECT_EQ(tools::load_toml_file(fifo.string()).error().description, "not a regular file");
}

// The file a settings change writes is read back as the table it was made from, whatever its keys hold.
TEST(TomlLoader, EveryKeyReadsBackAfterTheTableIsWritten) {
    // The rows cover keys that need quoting: quotes of both kinds, spaces, the empty key, control
    // characters, and such keys in table headers, arrays of tables and inline tables.
    const char* texts[] = {
        "\"'\" = 1\n",
        "\"a'b\" = 1\n\"a b\" = 2\n\"\" = 3\n\"a\\\"b\" = 4\n",
        "a.c.''.q.o.\"'\" = 1\n",
        "\"\\t\" = 1\n\"a\\nb\" = 2\n[\"tab\\there\"]\n\"line\\nbreak\" = 3\n",
        "[\"x'y\".\"z'\"]\nn = 1\n",
        "[[\"x'y\"]]\n\"k'\" = { \"in'\" = [ { \"deep'\" = 2 } ] }\n[[\"x'y\"]]\nz = 3\n",
        // A key that looks like the writer's stand-in for a quoted one.
        "stand_in_key_0_ = 1\n\"q'\" = 2\n",
        "\"k1'\" = 1\n\"k2'\" = 2\n\"k3'\" = 3\n\"k4'\" = 4\n\"k5'\" = 5\n\"k6'\" = 6\n"
        "\"k7'\" = 7\n\"k8'\" = 8\n\"k9'\" = 9\n\"k10'\" = 10\n\"k11'\" = 11\n",
    };
    for (const char* text : texts) {
        const auto loaded = tools::parse_toml_text(text, "test.toml");
        ASSERT_TRUE(loaded) << text;
        const std::string written = tools::toml_text(*loaded);
        const auto again = tools::parse_toml_text(written, "written.toml");
        ASSERT_TRUE(again) << written;
        // Tables are compared, not texts, because the writer may choose another quoting or layout
        // than the source had.
        EXPECT_EQ(*again, *loaded) << written;
    }
}

}  // namespace
