/*
 * Tests the window loop with scripted fake windows on an LVGL display, and the BMP snapshots
 * written from it. A test puts a factory into the shared window register, has the manager register
 * that name, then calls run; the fakes leave or raise need_exit at a set tick and log their calls
 * in the journal for comparison. The register keeps the first factory for a name, so a test's
 * script takes effect only if nothing earlier in the same process registered that window. The last
 * tests call the BMP writer directly with small hand-made buffers.
 */
#include "lvgl_main/managers/window_manager_list.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "lvgl_main/managers/snapshot_bmp.h"
#include "lvgl_main/windows/window_register.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"

namespace {

// What the fake windows did, in order.
std::vector<std::string> journal;

// A window that leaves (code 5) at the given tick of each visit, or ends the run at the given tick.
class FakeWindow : public IWindowForListSwitch {
  public:
    struct InitReso {
        std::string name;
        // Ticks count from 1 within a visit, so 0 here or in stop_at means it never happens.
        int leave_at = 0;
        int stop_at = 0;
        std::string choice;
    };

    // Keeps its own copy, so changes the caller makes to reso afterwards do not reach the window.
    explicit FakeWindow(InitReso& reso) : reso_(reso) {}

    void create() override {
        journal.push_back(reso_.name + " create");
        root_ = lv_obj_create(lv_screen_active());
        // Starts hidden: resume shows the root and pause hides it again, so windows sharing the
        // active screen do not cover one another.
        lv_obj_add_flag(root_, LV_OBJ_FLAG_HIDDEN);
    }
    void resume(const WindowPrevStatus& previous) override {
        journal.push_back(reso_.name + " resume from '" + previous.name + "'");
        lv_obj_remove_flag(root_, LV_OBJ_FLAG_HIDDEN);
        // Restarts the count, so leave_at and stop_at are relative to the latest resume.
        ticks_ = 0;
    }
    WindowStatus tick() override {
        ++ticks_;
        // Checked before leaving, so a window with both values on the same tick requests the exit
        // and still returns leave.
        if (reso_.stop_at == ticks_) KVStore::instance().set_bool("need_exit", true);
        if (reso_.leave_at == ticks_) return {WindowStatus::leave, ""};
        return {ticks_ == 1 ? 1 : 0, ""};
    }
    void pause() override {
        journal.push_back(reso_.name + " pause");
        lv_obj_add_flag(root_, LV_OBJ_FLAG_HIDDEN);
    }
    void destroy() override {}
    // Turns true at create and stays true, since destroy does nothing.
    bool is_created() override { return root_ != nullptr; }
    WindowPreview preview() override {
        journal.push_back(reso_.name + " preview");
        return {};
    }
    std::vector<WindowPreview> anims() override { return {}; }
    std::string focus() override { return reso_.choice; }

  private:
    InitReso reso_;
    lv_obj_t* root_ = nullptr;
    int ticks_ = 0;
};

// Differs from the base only in window_name, the key it is registered under. Lookups must repeat
// that spelling exactly, double r included.
struct Overview : FakeWindow {
    static constexpr const char* window_name = "WindowKvmOverrview";
    using FakeWindow::FakeWindow;
};
struct Settings : FakeWindow {
    static constexpr const char* window_name = "WindowSettings";
    using FakeWindow::FakeWindow;
};

class WindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        lv_display_create(320, 172);
        // The store is shared and a finished run leaves need_exit true, so it is cleared before
        // the next one.
        KVStore::instance().set_bool("need_exit", false);
        manager.init("debug", "console", "");
    }
    void TearDown() override { lv_deinit(); }

    // Installs a list window that leaves on the second tick of a visit and reports choice as its
    // focus, which the manager takes as the next window. It is created by hand here, so its create
    // entry lands in the journal before a test clears it.
    void add_switch(std::string choice) {
        FakeWindow::InitReso reso{"list", 2, 0, std::move(choice)};
        auto list = std::make_shared<FakeWindow>(reso);
        list->create();
        manager.set_switch_window(list);
    }

    // Constructed before SetUp and destroyed after TearDown, so its constructor and destructor
    // both run while LVGL is not initialised.
    WindowManagerList manager;
};

TEST(WindowRegisterTest, KeepsTheFirstFactoryAndMakesANewWindowEachTime) {
    FakeWindow::InitReso first{"first", 0, 0, ""};
    FakeWindow::InitReso second{"second", 0, 0, ""};
    WindowRegister::instance().register_window<Overview, FakeWindow::InitReso&>(first);
    // Changed after registration: the journal below must still say "first", which shows that the
    // factory holds a copy of its argument.
    first.name = "changed";
    WindowRegister::instance().register_window<Overview, FakeWindow::InitReso&>(second);
    lv_init();
    lv_display_create(320, 172);
    auto a = WindowRegister::instance().create("WindowKvmOverrview");
    auto b = WindowRegister::instance().create("WindowKvmOverrview");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    journal.clear();
    (*a)->create();
    EXPECT_EQ(journal, std::vector<std::string>{"first create"});
    // Spelled with one r, a name nobody registered, so the lookup yields nothing.
    EXPECT_FALSE(WindowRegister::instance().create("WindowKvmOverview"));
    lv_deinit();
}

TEST_F(WindowManager, GoesThroughTheWindowListToTheChosenWindow) {
    FakeWindow::InitReso overview{"overview", 3, 0, ""};
    FakeWindow::InitReso settings{"settings", 0, 2, ""};
    WindowRegister::instance().register_window<Overview, FakeWindow::InitReso&>(overview);
    WindowRegister::instance().register_window<Settings, FakeWindow::InitReso&>(settings);
    add_switch("WindowSettings");
    ASSERT_TRUE(manager.register_window("WindowKvmOverrview"));
    ASSERT_TRUE(manager.register_window("WindowSettings"));
    // A name the manager already has is refused, and so is one without a factory, as on the next
    // line. Neither adds an entry, and the list window is not counted, hence the size of 2.
    EXPECT_FALSE(manager.register_window("WindowSettings"));
    EXPECT_FALSE(manager.register_window("WindowHostInfo"));
    EXPECT_EQ(manager.windows()->size(), 2u);
    journal.clear();
    EXPECT_EQ(manager.run("WindowKvmOverrview"), 0);
    // The previous name passed to resume is the registered window name, not the script's name.
    // Settings stops the run at its tick 2 without a pause. The extra parentheses keep the commas
    // inside the braces from splitting the macro argument.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"overview resume from ''", "overview pause", "overview preview",
                                        "list resume from 'WindowKvmOverrview'", "list pause", "list preview",
                                        "settings resume from 'WindowForListSwitch'"}));
}

TEST_F(WindowManager, AnUnknownWindowEndsTheRun) {
    FakeWindow::InitReso overview{"overview", 1, 0, ""};
    WindowRegister::instance().register_window<Overview, FakeWindow::InitReso&>(overview);
    add_switch("");
    ASSERT_TRUE(manager.register_window("WindowKvmOverrview"));
    // This name was not registered with the manager, so the run fails at its start. The next run
    // does start: overview leaves at tick 1, the list leaves at tick 2, and its choice matches no
    // registered window.
    EXPECT_EQ(manager.run("WindowHostInfo"), -1);
    EXPECT_EQ(manager.run("WindowKvmOverrview"), -1);
}

// A window whose step starts a thread, as the live preview's frame reader does.
struct HostInfo : FakeWindow {
    static constexpr const char* window_name = "WindowHostInfo";
    // No scheduling policy has the value -1, so the checks fail if tick never ran.
    static inline int ui_policy = -1;
    static inline int thread_policy = -1;
    using FakeWindow::FakeWindow;
    WindowStatus tick() override {
        // The kernel reports the reset-on-fork flag together with the policy; it is masked off so
        // that the plain policy can be compared.
        ui_policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        // Joined at once, so thread_policy is written before the test reads it.
        std::thread([] { thread_policy = sched_getscheduler(0); }).join();
        return FakeWindow::tick();
    }
};

TEST_F(WindowManager, ThreadsStartedOnTheUiThreadRunAtNormalPriority) {
    FakeWindow::InitReso host{"host", 0, 1, ""};
    WindowRegister::instance().register_window<HostInfo, FakeWindow::InitReso&>(host);
    ASSERT_TRUE(manager.register_window("WindowHostInfo"));
    EXPECT_EQ(manager.run("WindowHostInfo"), 0);
    // Whether or not the UI thread got its real-time priority here, what it starts does not inherit it.
    EXPECT_TRUE(HostInfo::ui_policy == SCHED_FIFO || HostInfo::ui_policy == SCHED_OTHER);
    EXPECT_EQ(HostInfo::thread_policy, SCHED_OTHER);
}

TEST_F(WindowManager, WithoutAWindowListALeavingWindowStays) {
    // Leave is returned at tick 1, yet tick 3 must still come to end the run. A single resume and
    // no pause in the journal show that the visit was not interrupted.
    FakeWindow::InitReso overview{"overview", 1, 3, ""};
    WindowRegister::instance().register_window<Overview, FakeWindow::InitReso&>(overview);
    ASSERT_TRUE(manager.register_window("WindowKvmOverrview"));
    journal.clear();
    EXPECT_EQ(manager.run("WindowKvmOverrview"), 0);
    EXPECT_EQ(journal, std::vector<std::string>{"overview resume from ''"});
}

TEST_F(WindowManager, ASnapshotRequestWritesOneBmpOfTheScreen) {
    FakeWindow::InitReso overview{"overview", 0, 3, ""};
    WindowRegister::instance().register_window<Overview, FakeWindow::InitReso&>(overview);
    add_switch("");
    ASSERT_TRUE(manager.register_window("WindowKvmOverrview"));
    // The handler must be in place before run, because the default action of a real-time signal
    // ends the process. Both requests arrive before the loop starts and are served by one file.
    std::raise(SIGRTMIN + 1);
    std::raise(SIGRTMIN + 1);
    EXPECT_EQ(manager.run("WindowKvmOverrview"), 0);
    EXPECT_FALSE(snapshot_requested);
    auto dir = test_support::in_root("/dev/shm/corvane/ui/snapshots");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].filename().string().starts_with("WindowKvmOverrview_"));
    EXPECT_EQ(files[0].extension(), ".bmp");
    auto bmp = test_support::read_file(files[0]);
    // 54 bytes of headers plus 320 * 172 * 4 = 220160 bytes of pixels make 220214.
    ASSERT_EQ(bmp.size(), 54u + 320 * 172 * 4);
    // Reads a little-endian value. The cast to unsigned char comes first because a plain char may
    // be signed, and a byte such as 0xF5 would then spread ones over the higher bits.
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24;
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(18), 320u);
    // A negative height marks rows stored from the top down, so the pixel at offset 54 is the top
    // left one.
    EXPECT_EQ(static_cast<std::int32_t>(u32(22)), -172);
    // The bit count is 16 bits wide; the mask drops the start of the compression field that
    // follows it.
    EXPECT_EQ(u32(28) & 0xFFFF, 32u);
    // The light default theme's screen is an opaque light grey.
    EXPECT_EQ(u32(54), 0xFFF5F5F5u);
}

// A request that comes while a snapshot is written (here while its screen is drawn) gets a snapshot of
// its own instead of being cleared with the one it came during.
TEST_F(WindowManager, ARequestWhileASnapshotIsWrittenGetsOneOfItsOwn) {
    FakeWindow::InitReso overview{"overview", 0, 1, ""};
    WindowRegister::instance().register_window<Overview, FakeWindow::InitReso&>(overview);
    ASSERT_TRUE(manager.register_window("WindowKvmOverrview"));
    // Makes overview the current window and ends after one tick; from here the test takes single
    // steps with exrun.
    ASSERT_EQ(manager.run("WindowKvmOverrview"), 0);
    int draws = 0;
    lv_obj_add_event_cb(
        lv_screen_active(),
        [](lv_event_t* event) {
            // Raises the signal on the first draw only, in the middle of the first snapshot. The
            // handler runs before raise returns, so the flag is set again while that file is still
            // being made.
            if ((*static_cast<int*>(lv_event_get_user_data(event)))++ == 0) std::raise(SIGRTMIN + 1);
        },
        LV_EVENT_DRAW_MAIN, &draws);
    const auto dir = test_support::in_root("/dev/shm/corvane/ui/snapshots");
    auto written = [&] {
        std::vector<std::filesystem::path> files;
        // The extension filter leaves out the file renamed to "first", so the second count sees
        // just the new snapshot.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".bmp") files.push_back(entry.path());
        return files;
    };

    std::raise(SIGRTMIN + 1);
    manager.exrun();
    ASSERT_EQ(draws, 1);
    auto first = written();
    ASSERT_EQ(first.size(), 1u);
    // Both may fall in the same second, under the same name: the first goes aside.
    std::filesystem::rename(first[0], dir / "first");
    EXPECT_TRUE(snapshot_requested);
    manager.exrun();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(written().size(), 1u);
    EXPECT_FALSE(snapshot_requested);
}

// An ARGB8888 buffer over the pixels.
lv_draw_buf_t argb_buffer(std::vector<std::uint8_t>& pixels, std::uint16_t w, std::uint16_t h,
                          std::uint16_t stride) {
    lv_draw_buf_t buffer{};
    buffer.header.w = w;
    buffer.header.h = h;
    buffer.header.stride = stride;
    buffer.header.cf = LV_COLOR_FORMAT_ARGB8888;
    // Borrowed, not copied: pixels must outlive the buffer and must not be resized meanwhile.
    buffer.data = pixels.data();
    buffer.data_size = static_cast<std::uint32_t>(pixels.size());
    return buffer;
}

TEST(SnapshotBmp, ReadsRowsAtTheBufferStride) {
    // Two pixels take 8 bytes of each 12-byte row, the other 4 being padding. The marks 1, 2, 3
    // sit at 0, 12 and 24 here and must land at 54, 62 and 70 in the file; a writer ignoring the
    // stride would put a 0 at 62.
    std::vector<std::uint8_t> pixels(3 * 12, 0);
    for (int y = 0; y < 3; ++y) pixels[static_cast<size_t>(y) * 12] = static_cast<std::uint8_t>(y + 1);
    lv_draw_buf_t buffer = argb_buffer(pixels, 2, 3, 12);
    auto path = test_support::in_root("/dev/shm/shot.bmp");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(write_snapshot_bmp(buffer, path.string()));
    auto bmp = test_support::read_file(path);
    ASSERT_EQ(bmp.size(), 54u + 2 * 3 * 4);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(bmp[54 + static_cast<size_t>(y) * 8], y + 1);
    // Removed first, so the last check proves that the refused write created no file. The third
    // row's pixels end at byte 32, beyond the 20 now declared.
    std::filesystem::remove(path);
    buffer.data_size = 20;
    EXPECT_FALSE(write_snapshot_bmp(buffer, path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A second snapshot in the same second has the same name. /dev/shm is everyone's, and the name is easy to
// guess: a link planted there is replaced, never followed.
TEST(SnapshotBmp, ReplacesWhatLiesAtTheNameWithoutFollowingALink) {
    std::vector<std::uint8_t> first(4, 0x11);
    std::vector<std::uint8_t> second(4, 0x22);
    auto dir = test_support::in_root("/dev/shm/corvane/ui/snapshots");
    std::filesystem::create_directories(dir);
    auto victim = test_support::in_root("/etc/victim");
    test_support::write_file(victim, "keep");
    std::filesystem::create_symlink(victim, dir / "linked.bmp");
    struct Case {
        std::string name;
        std::vector<std::uint8_t>* before;
    };
    // The first case writes 0x11 pixels and then overwrites them. The second has no earlier write,
    // because that would already replace the link under test.
    for (const Case& c : {Case{"same_second.bmp", &first}, Case{"linked.bmp", nullptr}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        if (c.before != nullptr) {
            ASSERT_TRUE(write_snapshot_bmp(argb_buffer(*c.before, 1, 1, 4), path.string()));
        }
        ASSERT_TRUE(write_snapshot_bmp(argb_buffer(second, 1, 1, 4), path.string()));
        // is_symlink looks at the entry itself, so a link that was written through would still
        // show here.
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        const auto bmp = test_support::read_file(path);
        ASSERT_EQ(bmp.size(), 54u + 4);
        EXPECT_EQ(bmp.substr(54), std::string(4, '\x22'));
    }
    EXPECT_EQ(test_support::read_file(victim), "keep");
}

}  // namespace
