/*
 * Runs the font generator once per committed font, with the arguments that font is made from, and
 * compares the file it writes with the one in the source tree. It needs the installed X11 fonts
 * and skips itself without them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/sandbox.h"
#include "tools/process.h"

namespace {

// The committed font sources are what the generator makes of their sources today.
TEST(GeneratedFonts, MatchTheirGenerator) {
    const std::filesystem::path x11 = "/usr/share/fonts/X11/misc";
    if (!std::filesystem::exists(x11 / "6x13.pcf.gz"))
        GTEST_SKIP() << "the X11 fixed fonts are not installed";
    const std::filesystem::path fonts = std::filesystem::path(VORMAND_SOURCE_DIR) / "compat/u8g2/fonts";
    struct Font {
        const char* name;
        std::vector<std::string> source;
    };
    const Font list[] = {
        {"vormand_font_6x13_tf", {"--ranges", "32-126,160-255", "--pcf", x11 / "6x13.pcf.gz"}},
        {"vormand_font_6x12_tf", {"--ranges", "32-126,160-255,0x20a0-0x20b3", "--pcf", x11 / "6x12.pcf.gz"}},
        {"vormand_font_7x13_tr", {"--ranges", "32-126", "--pcf", x11 / "7x13.pcf.gz"}},
        {"vormand_font_3x5_tr", {"--ranges", "32-127", "--advance", "4", "--art", fonts / "tiny_3x5.txt"}},
    };
    for (const auto& font : list) {
        SCOPED_TRACE(font.name);
        // The file stays in the temporary directory after the test, so both assertions on the run
        // must stop the test before an older output could be compared.
        const std::filesystem::path out =
            std::filesystem::temp_directory_path() / (std::string(font.name) + ".c");
        std::vector<std::string> args = {"--name", font.name, "--out", out};
        args.insert(args.end(), font.source.begin(), font.source.end());
        const auto status = run_process(U8G2_FONT_GENERATOR, args);
        ASSERT_TRUE(status.has_value()) << status.error();
        ASSERT_EQ(*status, 0);
        // The whole text can be compared because the generator names only the PCF's file name in
        // its header comment, not its directory.
        EXPECT_EQ(test_support::read_file(out),
                  test_support::read_file(fonts / "src" / (std::string(font.name) + ".c")));
    }
}

}  // namespace
