/*
 * Tests the picture sets from the scaled frames through the written files to the loader and the
 * windows that show them. The first test checks the geometry of the frames, the second the file
 * bytes and the loading order with tiny pictures. The last one shoots the real windows, writes
 * their sets and loads them again. The loader is one shared instance, so each test that uses it
 * initialises it from the sandbox's picture root after writing its sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entry_frames.h"
#include "kvmb_writer.h"
#include "lvgl_main/picture_loader/kvmb_header.h"
#include "lvgl_main/picture_loader/lv_loader.h"
#include "lvgl_main/windows/lvgl_window_host_info.h"
#include "lvgl_main/windows/lvgl_window_kvm_overview.h"
#include "png_writer.h"
#include "rgb_of.h"
#include "test_support/sandbox.h"
#include "window_shots.h"

namespace {

// Inclusive corners. The defaults are an inverted box that the first lit pixel replaces on all
// four sides; a wholly black picture keeps them and so fails the checks on y1 and y2 below.
struct Box {
    int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = -1, y2 = -1;
    bool operator==(const Box&) const = default;
};

// The smallest box around the picture's lit pixels.
Box lit_box(const Rgb565Picture& picture) {
    Box box;
    for (int32_t y = 0; y < static_cast<int32_t>(picture.height); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(picture.width); ++x) {
            if (picture.pixels[std::size_t(y) * picture.width + x] == 0) continue;
            box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
        }
    }
    return box;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Leaves the shot in the build tree for a person to look at; no check depends on it.
void write_png(const std::string& name, const Rgb565Picture& picture) {
    const std::vector<uint8_t> rgb = rgb_of(picture);
    const auto dir = std::filesystem::path(VORMAND_BINARY_DIR) / "picture_sets";
    std::filesystem::create_directories(dir);
    write_rgb_png(dir / (name + ".png"), static_cast<int>(picture.width), static_cast<int>(picture.height),
                  rgb);
}

std::shared_ptr<ILogger> quiet_logger() {
    auto logger = std::make_shared<DefaultLogger2>("PictureSetsTest");
    logger->init("error", "console", "");
    return logger;
}

// A wholly white window makes the lit box equal to the area the scaled picture covers.
TEST(EntryFrames, ShrinkTheWholeWindowDownToTheThumbnail) {
    const Rgb565Picture window{320, 172, std::vector<uint16_t>(320 * 172, 0xFFFF)};
    const auto frames = entry_frames(window, 6);
    ASSERT_EQ(frames.size(), 6U);
    EXPECT_EQ(lit_box(frames.front()), (Box{0, 0, 319, 171}));
    // The margins are (320 - 264) / 2 = 28 and (172 - 147) / 2 = 12, the half pixel being dropped;
    // the box's far corner is inclusive, hence 263 and 146.
    EXPECT_EQ(lit_box(frames.back()), (Box{28, 12, 28 + 263, 12 + 146}));
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].width, 320U);
        EXPECT_EQ(frames[i].height, 172U);
        // The left margins run 0, 5, 11, 16, 22, 28 and the top ones 0, 2, 5, 7, 10, 12, so each
        // step must move both edges inwards.
        EXPECT_GT(lit_box(frames[i]).x1, lit_box(frames[i - 1]).x1) << i;
        EXPECT_GT(lit_box(frames[i]).y1, lit_box(frames[i - 1]).y1) << i;
    }
    // A plain window stays the same colour when shrunk.
    EXPECT_EQ(frames.back().pixels[86 * 320 + 160], 0xFFFF);
}

TEST(KvmbWriter, WritesASetTheLoaderReadsInItsOrder) {
    const auto root = test_support::in_root("/corvane/ui/dst");
    std::vector<Rgb565Picture> frames;
    // Different widths tell the frames apart after loading, and being unsorted they show that the
    // order comes from the file numbers and not from the size.
    for (uint32_t width : {9U, 3U, 5U})
        frames.push_back({width, 2, std::vector<uint16_t>(width * 2, 0xF81F)});
    ASSERT_FALSE(write_picture_set(root, "sample_set", frames));
    const auto bytes = file_bytes(root / "sample_set" / "frame1");
    const auto header = check_kvmb(bytes.data(), bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 9U);
    EXPECT_EQ(header->height, 2U);
    // 9 x 2 pixels of two bytes each.
    EXPECT_EQ(header->data_size, 36U);
    EXPECT_EQ(header->name, "sample_set_1");
    // The first pixel, 0xF81F, follows the 60-byte header with its low byte first.
    EXPECT_EQ(bytes[60], 0x1F);
    EXPECT_EQ(bytes[61], 0xF8);

    auto& loader = LvLoader::instance();
    ASSERT_EQ(loader.init(root.string(), quiet_logger()), LvLoader::loaded);
    const auto in = loader.in_frames("sample_set");
    ASSERT_TRUE(in);
    std::vector<uint32_t> widths;
    for (const auto* frame : *in) widths.push_back(frame->header.w);
    EXPECT_EQ(widths, (std::vector<uint32_t>{9, 3, 5}));
    // Empties the shared loader, so that these sample frames do not stay loaded for a later test.
    loader.clear();
}

TEST(PictureSets, EachWindowsSetGoesThroughTheLoaderToItsPreview) {
    const auto shots = shoot_windows();
    std::vector<std::string> sets;
    for (const auto& shot : shots) sets.push_back(shot.set);
    // The order in which shoot_windows takes them; the host info window gives two sets, its gauges
    // and its chart.
    EXPECT_EQ(sets, (std::vector<std::string>{"kvminfo_p0_c0", "livepreview_p1_c0", "hostinfo_p2_c0",
                                              "hostinfo_p2_c1", "userapp_p3_c0", "settings_p4_c0"}));
    for (std::size_t a = 0; a < shots.size(); ++a) {
        write_png(shots[a].set, shots[a].picture);
        EXPECT_EQ(shots[a].picture.pixels.size(), 320U * 172);
        // The status bar or a title lights the top; the content lights the bottom.
        const Box lit = lit_box(shots[a].picture);
        EXPECT_LT(lit.y1, 40) << shots[a].set;
        EXPECT_GT(lit.y2, 120) << shots[a].set;
        // Each pair is compared once; two equal pictures would mean that a window was not drawn or
        // that an earlier one was still showing.
        for (std::size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_NE(shots[a].picture.pixels, shots[b].picture.pixels)
                << shots[a].set << " " << shots[b].set;
    }

    const auto root = test_support::in_root("/corvane/ui/dst");
    // All sets are written before the loader's init below, which reads the root.
    for (const auto& shot : shots)
        ASSERT_FALSE(write_picture_set(root, shot.set, entry_frames(shot.picture, 6)));
    auto& loader = LvLoader::instance();
    ASSERT_EQ(loader.init(root.string(), quiet_logger()), LvLoader::loaded);
    for (const auto& set : sets) {
        SCOPED_TRACE(set);
        const auto in = loader.in_frames(set);
        const auto out = loader.out_frames(set);
        ASSERT_TRUE(in && out);
        ASSERT_EQ(in->size(), 6U);
        EXPECT_EQ(in->front()->header.w, 320U);
        EXPECT_EQ(in->front()->header.h, 172U);
        // The way out is the way in backwards, made of the very same frames: the pointers are
        // compared, not the pixels.
        EXPECT_TRUE(std::equal(in->begin(), in->end(), out->rbegin()));
    }

    // The windows' previews are the last entry frames, the thumbnails.
    auto logger = quiet_logger();
    // Built only after the loader has its sets, because a window keeps the pictures it found
    // first.
    LvglWindowKvmOverview::InitReso overview_reso;
    overview_reso.logger = logger;
    LvglWindowKvmOverview overview(overview_reso);
    EXPECT_EQ(overview.preview().image(), loader.in_frames("kvminfo_p0_c0")->back());
    LvglWindowHostInfo::InitReso host_reso;
    host_reso.logger = logger;
    LvglWindowHostInfo host_info(host_reso);
    EXPECT_EQ(host_info.preview().image(), loader.in_frames("hostinfo_p2_c0")->back());
}

}  // namespace
