/*
 * Compares the drawn pictures of the touchscreen's views with PNG files kept in the source tree.
 * The test first prepares a local repository, its settings and the app manager, then takes all the
 * shots in one go. Each shot is widened to 8-bit RGB and compared with its golden file, and one
 * that differs is written to the build tree. In update mode the golden files are rewritten before
 * the same comparison runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "png_reader.h"
#include "png_writer.h"
#include "repository_fixture.h"
#include "rgb_of.h"
#include "test_support/sandbox.h"
#include "userapp/user_app_manager.h"
#include "window_shots.h"

namespace {

namespace fs = std::filesystem;

// Lies in the source tree, so an update changes the committed files themselves.
fs::path golden_path(const std::string& name) {
    return fs::path(VORMAND_SOURCE_DIR) / "sim/picture_sets/tests/golden" / (name + ".png");
}

// Where a picture that differs from its golden one is written for a person to compare.
fs::path drawn_path(const std::string& name) {
    return fs::path(VORMAND_BINARY_DIR) / "golden_windows" / (name + ".png");
}

// Creates the missing directories first, as the build tree has none for these pictures at the
// start.
bool write_shot(const fs::path& path, const WindowShot& shot) {
    fs::create_directories(path.parent_path());
    return write_rgb_png(path, static_cast<int>(shot.picture.width), static_cast<int>(shot.picture.height),
                         rgb_of(shot.picture));
}

// How the drawn picture differs from the golden one; empty when they are the same pixel for pixel.
std::string difference(const RgbPicture& golden, const WindowShot& shot) {
    const auto width = static_cast<int>(shot.picture.width);
    const auto height = static_cast<int>(shot.picture.height);
    // The sizes are compared first because the loop below indexes the golden bytes by the drawn
    // picture's size.
    if (golden.width != width || golden.height != height) {
        return "the golden picture is " + std::to_string(golden.width) + "x" + std::to_string(golden.height) +
               ", the drawn one " + std::to_string(width) + "x" + std::to_string(height);
    }
    const std::vector<uint8_t> drawn = rgb_of(shot.picture);
    int differing = 0;
    std::string first;
    for (int i = 0; i < width * height; ++i) {
        // Three bytes per pixel: in a picture 320 wide, pixel 645 starts at byte 1935 and is
        // reported as 5,2.
        const auto at = static_cast<std::size_t>(i) * 3;
        if (std::equal(drawn.begin() + static_cast<long>(at), drawn.begin() + static_cast<long>(at + 3),
                       golden.rgb.begin() + static_cast<long>(at)))
            continue;
        // Only the first difference is located; the later ones are just counted, which keeps the
        // message short.
        if (differing++ == 0)
            first = " (the first at " + std::to_string(i % width) + "," + std::to_string(i / width) + ")";
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + first;
}

// Every window and Settings page, built with the fixed sample data, is its committed picture pixel for
// pixel; VORMAND_UPDATE_GOLDEN=1 rewrites the committed pictures from what is drawn. The App Hub shows the
// simulated appliance's catalogue.
TEST(GoldenWindows, EveryWindowAndSettingsPageIsItsCommittedPicture) {
    FixtureRepository repository;
    repository.put("scripts/apps.toml", test_support::read_file(fs::path(VORMAND_SOURCE_DIR) /
                                                                "sim/repository/scripts/apps.toml"));
    // Points the repository settings at the fixture's own server and certificate, before the
    // manager starts and the App Hub is opened.
    test_support::write_file(
        test_support::in_root(RepositoryEndpoint::settings_file),
        "[repository]\nhost = \"127.0.0.1\"\nca_file = \"" + repository.endpoint().ca_file + "\"\n");
    auto logger = std::make_shared<DefaultLogger2>("GoldenWindows");
    logger->init("error", "console", "");
    fs::create_directories(test_support::in_root("/dev/shm/corvane"));
    ASSERT_TRUE(UserAppManager::instance().init(logger));

    const auto shots = shoot_every_view();
    std::vector<std::string> names;
    for (const auto& shot : shots) names.push_back(shot.name);
    // The names in the order the shots are taken. A new view needs its name here and a golden
    // picture. A mismatch does not end the test, so the pictures are still compared.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "overview", "live_preview", "host_info", "host_info_chart", "user_apps", "app_hub",
                         "settings", "settings_wifi", "settings_eth", "settings_usb", "settings_hdmi",
                         "settings_ambilight", "settings_panel", "settings_help", "settings_nav_selected",
                         "settings_ambilight_on", "settings_help_countdown", "window_list"}));
    const bool update = std::getenv("VORMAND_UPDATE_GOLDEN") != nullptr;
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        const fs::path golden_file = golden_path(shot.name);
        // The file just written is read back and compared below, so an update also checks that the
        // picture survives the PNG round trip.
        if (update) {
            ASSERT_TRUE(write_shot(golden_file, shot));
        }
        const auto golden = read_rgb_png(golden_file);
        const std::string differs = golden ? difference(*golden, shot) : "no readable golden picture";
        // Matching shots leave nothing in the build tree.
        if (differs.empty()) continue;
        const fs::path drawn = drawn_path(shot.name);
        ASSERT_TRUE(write_shot(drawn, shot));
        // Not fatal, so one run reports every view that differs; only a picture that cannot be
        // written ends the test early.
        ADD_FAILURE() << shot.name << ": " << differs << "; golden " << golden_file << ", drawn " << drawn;
    }
}

}  // namespace
