/*
 * Checks the path of a KVMB picture from raw bytes to a window: the header check, the single
 * mapped picture, the loader that scans a directory tree into ordered sets, and the window
 * pictures built from those sets. Most inputs come from KvmbFile, which computes a matching size
 * and CRC unless a test overrides them, so each rejected file has one chosen defect. The loader is
 * one instance for the whole process and shares its directory with the picture tests, so each user
 * has to leave both empty.
 */
#include "lvgl_main/picture_loader/lv_loader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include <fmt/format.h>

#include "kvmb_file.h"
#include "lvgl_main/picture_loader/kvmb_header.h"
#include "lvgl_main/windows/common/window_pictures.h"
#include "test_support/sandbox.h"

namespace {

// The spdlog logger is made with a name and no sinks, so the loader can log freely and nothing is
// written.
class NullLogger : public ILogger {
  public:
    void init(const std::string&, const std::string&, const std::string&) override {}
    std::shared_ptr<spdlog::logger> get_logger() override { return logger_; }

  private:
    std::shared_ptr<spdlog::logger> logger_ = std::make_shared<spdlog::logger>("test");
};

// Built from the iterator range, so zero bytes inside the picture are kept.
std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Each row changes one property of a file that is otherwise accepted, so a wrong answer points at
// a single rule. The rows marked true matter as much: they fix which bytes the check has to leave
// alone.
TEST(KvmbFile, AcceptsOnlyAConsistentPicture) {
    KvmbFile full{
        .width = 320, .height = 172, .pixels = std::vector<std::uint8_t>(110080, 0x42), .name = "overview"};
    // The change is applied to the finished bytes, after the CRC was computed. Flipping pixel byte
    // 500, at file offset 560, therefore leaves a CRC that no longer matches.
    auto with = [](KvmbFile file, auto change) {
        auto bytes = file.bytes();
        change(bytes);
        return bytes;
    };
    // The size rows sit on edges. With 4 pixel bytes the file has 64, so a data size of 5 would
    // end at 65. A size of 0xFFFFFFFF plus the 60 header bytes is 59 in 32-bit arithmetic, and
    // 0x80000000 x 2 is 0, so sums and products need a wider type. The side of 0x10000 comes with
    // height 0 and no pixels, which leaves the side itself as the reason to refuse.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"valid 320x172", full.bytes(), true},
        {"59 bytes", with(full, [](auto& b) { b.resize(59); }), false},
        {"header only, no pixels", KvmbFile{.width = 0, .height = 0, .pixels = {}}.bytes(), true},
        {"bad magic", with(full, [](auto& b) { b[3] = 'C'; }), false},
        {"byte 4 set", with(full, [](auto& b) { b[4] = 1; }), false},
        {"byte 5 set", with(full, [](auto& b) { b[5] = 1; }), false},
        {"byte 16 set", with(full, [](auto& b) { b[16] = 1; }), false},
        {"bytes 6, 7, 17-19 free", with(full, [](auto& b) { b[6] = b[7] = b[17] = b[18] = b[19] = 0xFF; }),
         true},
        {"data size beyond the file", KvmbFile{.data_size = 5}.bytes(), false},
        {"data size huge", KvmbFile{.data_size = 0xFFFFFFFF}.bytes(), false},
        {"too few pixels", KvmbFile{.width = 3}.bytes(), false},
        {"sides overflow 32 bits", KvmbFile{.width = 0x80000000u, .height = 2}.bytes(), false},
        {"side beyond 16 bits", KvmbFile{.width = 0x10000, .height = 0, .pixels = {}}.bytes(), false},
        {"one pixel byte changed", with(full, [](auto& b) { b[60 + 500] ^= 1; }), false},
        {"wrong CRC", KvmbFile{.crc = 1}.bytes(), false},
        {"trailing bytes ignored", with(full, [](auto& b) { b.push_back(7); }), true},
    };
    for (const auto& c : cases) {
        // A copy of exactly the file's length, so a read past it is caught by the sanitizer.
        std::vector<std::uint8_t> exact(c.bytes);
        EXPECT_EQ(check_kvmb(exact.data(), exact.size()).has_value(), c.accepted) << c.name;
    }
    auto full_bytes = full.bytes();
    auto header = check_kvmb(full_bytes.data(), full_bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, "overview");
    // A name of 32 characters fills header bytes 28 to 59 and leaves no terminating zero in the
    // field; all 32 must come back.
    KvmbFile long_name{.name = std::string(32, 'n')};
    auto long_bytes = long_name.bytes();
    EXPECT_EQ(check_kvmb(long_bytes.data(), long_bytes.size())->name, std::string(32, 'n'));
}

// A second load into the same object is refused, and the checks after it show that the first
// picture is still there.
TEST(LvBin, DescribesThePicturesStraightFromTheMapping) {
    auto path = test_support::in_root("/corvane/ui/dst/overview.kvmb");
    test_support::write_file(
        path, text_of(KvmbFile{.width = 320, .height = 172, .pixels = std::vector<std::uint8_t>(110080, 0x42)}
                          .bytes()));
    LvBin bin;
    ASSERT_TRUE(bin.load(path.string()));
    EXPECT_FALSE(bin.load(path.string()));
    const lv_image_dsc_t* image = bin.image();
    EXPECT_EQ(image->header.magic, LV_IMAGE_HEADER_MAGIC);
    EXPECT_EQ(image->header.cf, LV_COLOR_FORMAT_RGB565);
    EXPECT_EQ(image->header.w, 320);
    EXPECT_EQ(image->header.h, 172);
    // One row is 320 pixels of 2 bytes, so 640.
    EXPECT_EQ(image->header.stride, 640);
    EXPECT_EQ(image->header.flags, 0);
    EXPECT_EQ(image->data_size, 110080u);
    // The data pointer starts behind the 60-byte header, at the first pixel byte.
    EXPECT_EQ(image->data[0], 0x42);
    // The name is the one stored in the header, KvmbFile's default here, and not the file's name.
    EXPECT_EQ(bin.name(), "pic");
    LvBin missing;
    EXPECT_FALSE(missing.load(test_support::in_root("/corvane/ui/dst/none").string()));
}

// How many of the process's descriptors are open on the file.
int descriptors_of(const std::filesystem::path& file) {
    // The links in /proc/self/fd show resolved paths, so the file's path is resolved too before
    // comparing. canonical throws for a file that does not exist, so the file must still be there.
    const auto target = std::filesystem::canonical(file);
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // A descriptor can be gone by the time its link is read. The error then goes here and the
        // empty path matches nothing, instead of an exception ending the count.
        std::error_code closed;
        if (std::filesystem::read_symlink(entry.path(), closed) == target) ++count;
    }
    return count;
}

// Accepted or rejected after its mapping, a picture keeps no descriptor of its file, and neither does its
// destruction leave one.
TEST(LvBin, KeepsNoFileOpenOnceLoaded) {
    const auto dir = test_support::in_root("/corvane/ui/dst");
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"valid.kvmb", KvmbFile{}.bytes(), true},
        {"bad-crc.kvmb", KvmbFile{.crc = 1}.bytes(), false},
        {"short.kvmb", std::vector<std::uint8_t>(59, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        test_support::write_file(path, text_of(c.bytes));
        {
            LvBin bin;
            EXPECT_EQ(bin.fd(), -1);
            EXPECT_EQ(bin.load(path.string()), c.accepted);
            EXPECT_EQ(bin.fd(), -1);
            // Counting the links backs up fd(), which would say -1 even for a descriptor that had
            // merely been forgotten.
            EXPECT_EQ(descriptors_of(path), 0);
        }
        EXPECT_EQ(descriptors_of(path), 0);
    }
    LvBin missing;
    EXPECT_FALSE(missing.load((dir / "none").string()));
    EXPECT_EQ(missing.fd(), -1);
    // The loader tests use this same directory, and one of them needs it to be missing.
    std::filesystem::remove_all(dir);
}

// The digits must be the last characters, so "7a" has no number. -1 stands for none and sorts
// before frame 0, and a number too large for int stops at INT_MAX instead of wrapping.
TEST(TrailingNumber, ReadsTheDigitsAtTheEnd) {
    EXPECT_EQ(trailing_number("frame10"), 10);
    EXPECT_EQ(trailing_number("frame"), -1);
    EXPECT_EQ(trailing_number("7a"), -1);
    EXPECT_EQ(trailing_number(""), -1);
    EXPECT_EQ(trailing_number("x99999999999999999999"), INT_MAX);
}

// The root directory is not created here; it comes into being with the first put, so a test that
// puts nothing runs without one.
class Loader : public ::testing::Test {
  protected:
    // The loader and its root as they were, for the tests after this one in the process.
    void TearDown() override {
        // The pictures are dropped before their files are removed, because the loader outlives the
        // test and would otherwise hand them to the next one.
        loader.clear();
        std::filesystem::remove_all(root);
    }
    void put(const std::string& relative, const KvmbFile& file) {
        test_support::write_file(root / relative, text_of(file.bytes()));
    }

    std::filesystem::path root = test_support::in_root("/corvane/ui/dst");
    LvLoader& loader = LvLoader::instance();
    std::shared_ptr<ILogger> logger = std::make_shared<NullLogger>();
};

// Each frame is told apart by its width.
KvmbFile frame_of_width(std::uint32_t width) {
    // Two bytes per pixel keep the size consistent for any width, so the frame passes the check.
    return KvmbFile{.width = width, .height = 1, .pixels = std::vector<std::uint8_t>(2 * width, 0)};
}

std::vector<int> widths(const std::vector<const lv_image_dsc_t*>& frames) {
    std::vector<int> result;
    for (const auto* image : frames) result.push_back(static_cast<int>(image->header.w));
    return result;
}

// The order is numeric: sorted as text, frame10 would come before frame2. "cover" has no number,
// counts as -1 and leads the entry order. The exit order is the exact reverse.
TEST_F(Loader, OrdersEachSetByTrailingNumber) {
    put("single.kvmb", KvmbFile{.name = "single"});
    put("WindowSettings/frame10", frame_of_width(10));
    put("WindowSettings/frame2", frame_of_width(2));
    put("WindowSettings/frame1", frame_of_width(1));
    put("WindowSettings/cover", frame_of_width(7));
    std::filesystem::create_directories(root / "Empty");
    ASSERT_EQ(loader.init(root.string(), logger), LvLoader::loaded);
    auto in = loader.in_frames("WindowSettings");
    auto out = loader.out_frames("WindowSettings");
    ASSERT_TRUE(in && out);
    EXPECT_EQ(widths(*in), (std::vector<int>{7, 1, 2, 10}));
    EXPECT_EQ(widths(*out), (std::vector<int>{10, 2, 1, 7}));
    // An empty directory gives a set without frames, while an unknown name gives no set at all;
    // comparing the optional with an empty vector tells the two apart.
    EXPECT_EQ(loader.in_frames("Empty"), std::vector<const lv_image_dsc_t*>{});
    EXPECT_FALSE(loader.out_frames("unknown"));
    loader.clear();
    EXPECT_FALSE(loader.in_frames("WindowSettings"));
}

// One bad file neither stops the scan nor drops its neighbours: frame1 stays in the set although
// frame2 fails its CRC and another file claims 1000 bytes of data but holds 4.
TEST_F(Loader, ABadFileIsSkippedAndReported) {
    put("WindowSettings/frame1", KvmbFile{});
    put("WindowSettings/frame2", KvmbFile{.crc = 3});
    put("broken.kvmb", KvmbFile{.data_size = 1000});
    EXPECT_EQ(loader.init(root.string(), logger), LvLoader::some_failed);
    EXPECT_EQ(loader.in_frames("WindowSettings")->size(), 1u);
}

TEST_F(Loader, LoadsMorePicturesThanTheProcessMayOpenFiles) {
    constexpr std::size_t pictures = 50;
    for (std::size_t i = 0; i < pictures; ++i) put(fmt::format("Many/frame{}", i), frame_of_width(1));
    // The limit holds for the child alone, so the other tests keep theirs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 50 pictures against a limit of 40 descriptors: a loader that kept one open per picture
        // would run out before the end.
        const rlimit limit{40, 40};
        const bool all = ::setrlimit(RLIMIT_NOFILE, &limit) == 0 &&
                         loader.init(root.string(), logger) == LvLoader::loaded &&
                         loader.in_frames("Many")->size() == pictures;
        ::_exit(all ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// The root is missing in both calls, so the first answer shows that the logger is checked before
// the root.
TEST_F(Loader, AnswersForAMissingRootOrLogger) {
    EXPECT_EQ(loader.init(root.string(), nullptr), LvLoader::no_logger);
    EXPECT_EQ(loader.init(root.string(), logger), LvLoader::no_root);
}

// A window's pictures are the loader's current ones, through the same sequences, after a clear and another
// scan too.
TEST_F(Loader, WindowPicturesFollowItsChanges) {
    put("WindowSettings/frame1", frame_of_width(1));
    put("WindowSettings/frame2", frame_of_width(2));
    ASSERT_EQ(loader.init(root.string(), logger), LvLoader::loaded);
    const WindowPictures& pictures = WindowPictures::of("WindowSettings", *logger);
    const PictureSequence* entry = find_sequence(pictures.anims(), WindowPreview::entry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(widths(*entry), (std::vector<int>{1, 2}));
    // The preview is the first exit frame, which is the entry frame with the highest number, here
    // frame2.
    EXPECT_EQ(pictures.preview().image(), loader.out_frames("WindowSettings")->front());

    loader.clear();
    // After each change of() is called again before the references taken earlier are read.
    EXPECT_EQ(WindowPictures::of("WindowSettings", *logger).preview().image(), nullptr);
    EXPECT_TRUE(entry->empty());

    // clear() dropped only the loaded pictures. frame1 and frame2 are still on disk, so the next
    // scan finds three frames.
    put("WindowSettings/frame3", frame_of_width(3));
    ASSERT_EQ(loader.init(root.string(), logger), LvLoader::loaded);
    // The address has to stay the same, since a window may hold this reference and the sequence
    // pointer across scans.
    EXPECT_EQ(&WindowPictures::of("WindowSettings", *logger), &pictures);
    EXPECT_EQ(pictures.preview().image(), loader.out_frames("WindowSettings")->front());
    EXPECT_EQ(widths(*entry), (std::vector<int>{1, 2, 3}));
}

}  // namespace
