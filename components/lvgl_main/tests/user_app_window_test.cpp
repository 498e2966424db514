/*
 * Works the user app window with real LVGL objects, app folders in a sandboxed root, a local
 * repository and, for running apps, a shell script in place of python3. A case lays out folders
 * and a catalogue, calls open(), then clicks or turns the encoder and ticks. Each tick() runs the
 * window once and then moves the rig's clock, so the window's timeouts pass in simulated time,
 * while downloads and child processes take real time and are awaited with tick_until(). Widgets
 * are found by their text and their place among siblings, so the helpers depend on the shape of
 * the window's object tree. UserAppState and UserAppManager are shared by the process, which is
 * why a held app must be let go before the next case.
 */
#include "lvgl_main/windows/userapp/lvgl_window_user_app.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "lvgl_main/app/display_flush.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/pictures/builtin_previews.h"
#include "lvgl_main/windows/userapp/user_app_icons.h"
#include "lvgl_main/windows/userapp/user_app_state.h"
#include "pool_jobs.h"
#include "repository_fixture.h"
#include "test_support/eventually.h"
#include "test_support/hostile_toml.h"
#include "test_support/process_end.h"
#include "tools/kv_store.h"
#include "userapp/user_app_manager.h"
#include "window_rig.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path apps_dir() {
    return test_support::in_root(LvglWindowUserAPP::apps_root);
}

// A folder counts as an app through its main.py. Without a second argument no app.toml is written,
// which gives an app that has no name, version or author.
void make_app(const std::string& folder, const std::string& app_toml = "") {
    test_support::write_file(apps_dir() / folder / "main.py", "print('hi')\n");
    if (!app_toml.empty()) test_support::write_file(apps_dir() / folder / "app.toml", app_toml);
}

// Searches depth first for the exact text and returns the first match, or null. Hidden widgets are
// found too, so cases combine it with visible(); where the list and the hub show the same text,
// the one earlier in the tree wins.
lv_obj_t* find_label(lv_obj_t* parent, std::string_view text) {
    for (uint32_t i = 0; i < lv_obj_get_child_count(parent); ++i) {
        lv_obj_t* child = lv_obj_get_child(parent, static_cast<int32_t>(i));
        if (lv_obj_check_type(child, &lv_label_class) && text == lv_label_get_text(child)) return child;
        if (lv_obj_t* found = find_label(child, text)) return found;
    }
    return nullptr;
}

// Shown on screen: neither the object nor any of its parents is hidden.
bool visible(lv_obj_t* obj) {
    for (; obj; obj = lv_obj_get_parent(obj)) {
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return false;
    }
    return true;
}

// Sends the event straight to the object, without a press, so neither position nor visibility
// matters. The assertion on null ends this function but not the calling case.
void click(lv_obj_t* obj) {
    ASSERT_NE(obj, nullptr);
    lv_obj_send_event(obj, LV_EVENT_CLICKED, nullptr);
}

// The texts of the tiles in the row that holds the tile with this label.
std::vector<std::string> row_of(lv_obj_t* tile_label) {
    std::vector<std::string> labels;
    // From the label up to its tile, then up to the row.
    lv_obj_t* row = lv_obj_get_parent(lv_obj_get_parent(tile_label));
    for (uint32_t i = 0; i < lv_obj_get_child_count(row); ++i) {
        lv_obj_t* tile = lv_obj_get_child(row, static_cast<int32_t>(i));
        // A tile is recognised by its shape, exactly two children with a label as the second.
        // Other objects in the row are passed over.
        if (lv_obj_get_child_count(tile) == 2 &&
            lv_obj_check_type(lv_obj_get_child(tile, 1), &lv_label_class))
            labels.emplace_back(lv_label_get_text(lv_obj_get_child(tile, 1)));
    }
    return labels;
}

class UserAppWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The helpers search for English texts such as "App Hub", so the language is settled
        // before a window is created.
        ASSERT_TRUE(init_translations("en-US"));
        // Written before the manager starts, and pointing at the fixture repository on this
        // machine together with the certificate file that vouches for it.
        test_support::write_file(
            test_support::in_root(RepositoryEndpoint::settings_file),
            "[repository]\nhost = \"127.0.0.1\"\nca_file = \"" + repository.endpoint().ca_file + "\"\n");
        fs::create_directories(test_support::in_root("/dev/shm/corvane"));
        ASSERT_TRUE(UserAppManager::instance().init(logger));
        fs::create_directories(apps_dir());
    }
    // An app still held when the case ends is left as the user leaves it, which kills it and gives the
    // display and the input back: the cases after this one in the process meet the gate open.
    void TearDown() override {
        // The exit comes before the window is destroyed, while the state machine still has a
        // window to give the display back to.
        if (window) UserAppState::dispatch(EvUserAppExit{});
        window.reset();
    }

    void open() {
        // The window reads the time through this callback, so a case can let a minute pass by
        // moving the rig's clock.
        LvglWindowUserAPP::InitReso reso{logger, {}, [this] { return rig.clock(); }};
        window = std::make_unique<LvglWindowUserAPP>(reso);
        window->create();
        window->resume({});
        // The first tick takes the state machine from its default state to waiting. Before that, a
        // click on a tile would not open an app.
        tick();
    }
    // The window runs before the clock moves, so time passed here is noticed by the tick after it.
    // That is why cases write tick(2500ms) followed by a plain tick().
    int tick(std::chrono::milliseconds ms = 41ms) {
        const int code = window->tick().code;
        rig.step(ms);
        return code;
    }
    // Ticks until the condition holds, for up to ten seconds of real time (downloads run on the pool).
    bool tick_until(const std::function<bool()>& done) {
        // 1000 rounds of 10 ms make the ten real seconds. The window's clock moves 1000 * 41 ms =
        // 41 s at most meanwhile, which stays below the 60 s after which the hub gives up by
        // default.
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            tick();
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }
    lv_obj_t* label(std::string_view text) { return find_label(lv_screen_active(), text); }
    lv_obj_t* tile(std::string_view text) {
        lv_obj_t* found = label(text);
        return found ? lv_obj_get_parent(found) : nullptr;
    }

    void offer(const std::string& catalogue) { repository.put("scripts/apps.toml", catalogue); }
    // Opens the hub and waits for its tiles (or its error).
    void open_hub() {
        click(tile("App Hub"));
        ASSERT_TRUE(visible(label("APP HUB")));
        // The spinner goes away both when the tiles arrive and when the window gives up, so a case
        // still has to check which of the two it got.
        ASSERT_TRUE(tick_until([this] { return !visible(spinner()); }));
    }
    // The spinner has no text to search for. It is reached through the error label, which exists
    // even while hidden, as the second child of the same parent.
    lv_obj_t* spinner() {
        lv_obj_t* error = label_starting("We couldn't reach");
        return lv_obj_get_child(lv_obj_get_parent(error), 1);
    }
    // Same walk as find_label(), but by the beginning of the text, since the error message goes on
    // with the repository's address.
    lv_obj_t* label_starting(std::string_view prefix, lv_obj_t* parent = nullptr) {
        if (!parent) parent = lv_screen_active();
        for (uint32_t i = 0; i < lv_obj_get_child_count(parent); ++i) {
            lv_obj_t* child = lv_obj_get_child(parent, static_cast<int32_t>(i));
            if (lv_obj_check_type(child, &lv_label_class) &&
                std::string_view(lv_label_get_text(child)).starts_with(prefix))
                return child;
            if (lv_obj_t* found = label_starting(prefix, child)) return found;
        }
        return nullptr;
    }
    // The icon an action button or hub tile shows now (its first shown image).
    const void* shown_icon(lv_obj_t* button) {
        for (uint32_t i = 0; i < lv_obj_get_child_count(button); ++i) {
            lv_obj_t* child = lv_obj_get_child(button, static_cast<int32_t>(i));
            if (lv_obj_check_type(child, &lv_image_class) && !lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN))
                return lv_image_get_src(child);
        }
        return nullptr;
    }
    lv_obj_t* action(std::string_view text) { return tile(text); }
    // Climbs from the "Install" button over the box around the buttons to the page. This works
    // while the button is hidden too, so it serves the update and delete cases as well.
    lv_obj_t* detail_page() { return lv_obj_get_parent(lv_obj_get_parent(action("Install"))); }
    lv_obj_t* detail_back() { return lv_obj_get_child(detail_page(), 0); }
    std::string detail_title() { return lv_label_get_text(lv_obj_get_child(detail_page(), 1)); }
    lv_obj_t* hub_page() { return lv_obj_get_parent(label("APP HUB")); }
    lv_obj_t* hub_back() { return lv_obj_get_child(hub_page(), 1); }
    // Searches below the hub page only, because an installed app's label also stands in the list.
    lv_obj_t* hub_tile(std::string_view text) {
        lv_obj_t* found = find_label(hub_page(), text);
        return found ? lv_obj_get_parent(found) : nullptr;
    }
    std::vector<std::string> hub_row() {
        lv_obj_t* row = lv_obj_get_child(hub_page(), 0);
        // The first tile is the row's second child, so fewer than two children means no tiles. Its
        // label is what row_of() climbs from to reach the row.
        if (lv_obj_get_child_count(row) < 2) return {};
        return row_of(lv_obj_get_child(lv_obj_get_child(row, 1), 1));
    }

    // The rig is declared first and so destroyed last: the window's clock callback reads it, and
    // the window must be gone before it.
    window_rig::Rig rig;
    std::shared_ptr<window_rig::TestLogger> logger = std::make_shared<window_rig::TestLogger>();
    FixtureRepository repository;
    std::unique_ptr<LvglWindowUserAPP> window;
};

// Gives the run view its texts: name and version appear together as "Clock 1.2", with the author's
// name and address on labels of their own.
const char* clock_toml = R"([application]
name = "Clock"
version = "1.2"
[author]
name = "Ann Example"
email = "ann@example.org"
)";

TEST_F(UserAppWindow, ListsTheFoldersWithAMainPyInCaseInsensitiveOrderUnderTheirKeys) {
    make_app("clock", clock_toml);
    make_app("Snake");
    test_support::write_file(apps_dir() / "notes" / "readme", "no app here\n");
    make_app("weatherstation");
    // Both long names share their first eight characters, "weathers", so the second key gets "~2"
    // to stay unique.
    make_app("weatherstatic");
    fs::create_directories(test_support::root() / "elsewhere" / "linked");
    test_support::write_file(test_support::root() / "elsewhere" / "linked" / "main.py", "\n");
    // A link to a folder with a main.py is listed like an app folder. "Linked" lands between
    // "clock" and "Snake" since case does not count in the order.
    fs::create_directory_symlink(test_support::root() / "elsewhere" / "linked", apps_dir() / "Linked");
    // Here main.py is a directory, which does not make an app.
    fs::create_directories(apps_dir() / "nomain" / "main.py");
    open();
    EXPECT_EQ(row_of(label("App Hub")),
              (std::vector<std::string>{"App Hub", "clock", "Linked", "Snake", "weathers", "weathers~2"}));
    EXPECT_TRUE(visible(label("User APP")));
    rig.write_png("userapp_list");
    EXPECT_EQ(window->preview().image(), builtin_preview("userapp_p3_c0"));

    fs::remove_all(apps_dir() / "Snake");
    // Leaving and returning is what reads the folders again; the removed app's tile is gone
    // afterwards.
    window->pause();
    window->resume({});
    EXPECT_EQ(label("Snake"), nullptr);
}

TEST_F(UserAppWindow, AHostileInstalledAppNeitherEndsTheListNorShowsTheInstallersFolders) {
    // The nested key is meant to upset the parser. The app must stay in the list under its folder
    // name.
    make_app("deep", "[application]\nname = \"Deep\"\n" + test_support::deep_dotted_key());
    // Has a main.py like the others but must not be listed: a folder named this way belongs to an
    // installation in progress.
    make_app(".swap.Ab12Cd");
    // Nine characters, seventeen bytes: the key keeps eight whole characters.
    make_app("a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    open();
    // The accented letters take two bytes each, so the key of eight characters is 1 + 7 * 2 = 15
    // bytes long. A cut at eight bytes would have split the fourth accented letter.
    EXPECT_EQ(row_of(label("App Hub")),
              (std::vector<std::string>{
                  "App Hub", "a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "deep"}));
}

TEST_F(UserAppWindow, TheEncoderSelectsTilesLeavesTheAnchorBehindAndBouncesAtTheEnds) {
    make_app("clock");
    open();
    lv_obj_t* hub_entry = tile("App Hub");
    lv_obj_t* clock_tile = tile("clock");
    lv_obj_t* list_page = lv_obj_get_parent(label("User APP"));
    // An object that holds the focus at first, so that no tile looks selected until the encoder is
    // turned.
    lv_obj_t* anchor = lv_obj_get_child(list_page, 1);
    lv_obj_t* row = lv_obj_get_parent(hub_entry);
    tick();
    EXPECT_FALSE(lv_obj_has_state(hub_entry, LV_STATE_USER_1));
    rig.turn(1);
    tick();
    EXPECT_TRUE(lv_obj_has_state(hub_entry, LV_STATE_USER_1));
    // After the first turn the anchor is out of the group, so turning back cannot land on it.
    EXPECT_EQ(lv_obj_get_group(anchor), nullptr);
    rig.turn(1);
    tick();
    EXPECT_TRUE(lv_obj_has_state(clock_tile, LV_STATE_USER_1));
    EXPECT_FALSE(lv_obj_has_state(hub_entry, LV_STATE_USER_1));
    // Past the last tile the row bounces and comes back.
    rig.turn(1);
    tick(100ms);
    EXPECT_NE(lv_obj_get_style_x(row, LV_PART_MAIN), 0);
    // Twelve ticks of 41 ms are 492 ms, enough for the bounce to finish and the row to rest at 0
    // again.
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_EQ(lv_obj_get_style_x(row, LV_PART_MAIN), 0);
    EXPECT_TRUE(lv_obj_has_state(clock_tile, LV_STATE_USER_1));
    // Two idle seconds take the selected look away.
    tick(2500ms);
    tick();
    EXPECT_FALSE(lv_obj_has_state(clock_tile, LV_STATE_USER_1));
}

TEST_F(UserAppWindow, HubShowsInstalledAppsFirstThenOfferedOnesAndRefusesHostileNames) {
    // Older than the 1.1 on offer, so this app gets the update icon. The other one has the same
    // version as its offer and shows as installed.
    make_app("clock", "[application]\nversion = \"1.0\"\n");
    make_app("weatherstation", "[application]\nversion = \"0.1\"\n");
    // Three entries try to leave the apps folder: "..", a name with a slash, and a file path that
    // climbs upwards. Each is dropped while the entries around it are kept, and the rest is sorted
    // without regard to case.
    offer(R"(apps = [
  { folder = "snake", application_version = "1.0", files = ["snake/main.py"] },
  { folder = "clock", application_version = "1.1", application_descriptions = "A clock face", files = ["clock/main.py"] },
  { folder = "weatherstation", application_version = "0.1", files = ["weatherstation/main.py"] },
  { folder = "..", files = ["x"] },
  { folder = "a/b", files = ["x"] },
  { folder = "evil", files = ["../../etc/passwd"] },
  { folder = "Abacus", files = ["Abacus/main.py"] },
  { folder = "thermometer", files = ["thermometer/main.py"] },
])");
    open();
    open_hub();
    // An installed app keeps the key of its list tile; an offered one shows its whole name.
    EXPECT_EQ(hub_row(), (std::vector<std::string>{"clock", "weathers", "Abacus", "snake", "thermometer"}));
    EXPECT_EQ(shown_icon(hub_tile("clock")), user_app_icons::update());
    EXPECT_EQ(shown_icon(hub_tile("weathers")), user_app_icons::installed());
    EXPECT_EQ(shown_icon(hub_tile("snake")), user_app_icons::install());
    EXPECT_EQ(label("evil"), nullptr);
    EXPECT_FALSE(fs::exists(test_support::in_root("/etc/passwd")));
    rig.write_png("userapp_hub");

    click(hub_tile("clock"));
    EXPECT_TRUE(visible(label("A clock face")));
    // One action at a time is shown for this app: with a newer version on offer that is the
    // update, not the deletion.
    EXPECT_TRUE(visible(action("Update")));
    EXPECT_FALSE(visible(action("Install")));
    EXPECT_FALSE(visible(action("Delete")));
    tick();
    rig.write_png("userapp_detail");
    EXPECT_EQ(detail_title(), "clock");
    click(detail_back());
    EXPECT_TRUE(visible(label("APP HUB")));
    click(hub_back());
    EXPECT_TRUE(visible(label("User APP")));
}

TEST_F(UserAppWindow, OpeningTheHubAgainWhileItsRefreshIsPendingPostsNoOther) {
    offer(R"(apps = [{ folder = "snake", files = ["snake/main.py"] }])");
    // The repository keeps the answer back, so the refresh of the first opening is still pending
    // through all nine rounds.
    repository.hold("scripts/apps.toml");
    open();
    for (int i = 0; i < 9; ++i) {
        click(tile("App Hub"));
        tick();
        click(hub_back());
        tick();
    }
    repository.release();
    ASSERT_TRUE(tick_until([] { return UserAppManager::instance().available(); }));
    EXPECT_EQ(repository.requests().size(), 1u);
}

TEST_F(UserAppWindow, AnUnreachableRepositoryShowsItsTextAfterTheRefreshTimeOut) {
    const struct {
        std::optional<int> setting;
        std::chrono::seconds timeout;
    } cases[] = {{std::nullopt, 60s}, {5, 5s}};
    // The round without a setting comes first, because the value set for the second stays in the
    // store. No catalogue was offered, so the refresh fails in both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeout.count());
        if (c.setting) KVStore::instance().set("userapp_gtimeout", std::to_string(*c.setting));
        open();
        click(tile("App Hub"));
        tick();
        // Once the refresh has failed, the spinner still stays until the window's time is up.
        finish_pool_jobs();
        // With the 60 s limit the clock then stands at about 59.04 s, and the next tick still
        // finds the spinner. The two seconds after that bring it to about 61.08 s, past the limit;
        // with 5 s the same steps give 4.04 and 6.08.
        tick(c.timeout - 1s);
        tick();
        EXPECT_TRUE(visible(spinner()));
        EXPECT_FALSE(visible(label_starting("We couldn't reach")));
        tick(2s);
        tick();
        EXPECT_FALSE(visible(spinner()));
        lv_obj_t* error = label_starting("We couldn't reach");
        ASSERT_TRUE(visible(error));
        EXPECT_EQ(std::string(lv_label_get_text(error)),
                  "We couldn't reach the repository at\nhttps://127.0.0.1/\ntolvar/Vormand-UserApps\n"
                  "Please verify your\nnetwork connection");
        if (!c.setting) rig.write_png("userapp_hub_unreachable");
        // Each round needs a new window, so that open() starts again from the list.
        window.reset();
    }
}

TEST_F(UserAppWindow, AReopenedHubShowsNoTileOfItsLastCatalogueWhileRefreshingOrAfterGivingUp) {
    offer(R"(apps = [{ folder = "snake", files = ["snake/main.py"] }])");
    open();
    open_hub();
    ASSERT_NE(hub_tile("snake"), nullptr);
    click(hub_back());
    repository.hold("scripts/apps.toml");
    // The count before the click tells this refresh's request apart from the one that filled the
    // hub the first time.
    const auto asked = repository.requests().size();
    click(tile("App Hub"));
    tick();
    EXPECT_TRUE(visible(spinner()));
    EXPECT_EQ(hub_tile("snake"), nullptr);
    // The window's time runs out while the refresh waits for the held answer.
    ASSERT_TRUE(test_support::eventually([&] { return repository.requests().size() > asked; }));
    tick(61s);
    tick();
    EXPECT_TRUE(visible(label_starting("We couldn't reach")));
    EXPECT_EQ(hub_tile("snake"), nullptr);
}

TEST_F(UserAppWindow, InstallIsBusyUntilTheJobEndsThenDoneWithTheListRebuilt) {
    // The catalogue names files relative to the repository's "apps" folder: "snake/main.py" is
    // fetched from "apps/snake/main.py".
    offer(
        R"(apps = [{ folder = "snake", application_descriptions = "Eat the dots", files = ["snake/main.py", "snake/app.toml"] }])");
    repository.put("apps/snake/main.py", "print('snake')\n");
    repository.put("apps/snake/app.toml", "[application]\nname = \"Snake\"\n");
    open();
    open_hub();
    click(hub_tile("snake"));
    lv_obj_t* install = action("Install");
    ASSERT_TRUE(visible(install));
    click(install);
    // Checked without a tick in between: the click itself makes the button busy. Disabling it
    // stops a second press, and hiding the way back keeps the user on the page until the job ends.
    EXPECT_EQ(shown_icon(install), user_app_icons::spinner());
    EXPECT_TRUE(lv_obj_has_state(install, LV_STATE_DISABLED));
    EXPECT_FALSE(visible(detail_back()));
    ASSERT_TRUE(tick_until([&] { return shown_icon(install) == user_app_icons::done(); }));
    EXPECT_TRUE(visible(detail_back()));
    EXPECT_EQ(test_support::read_file(apps_dir() / "snake" / "main.py"), "print('snake')\n");
    // The hub's tile follows the installation without another refresh.
    EXPECT_EQ(shown_icon(hub_tile("snake")), user_app_icons::installed());
    click(detail_back());
    click(hub_back());
    // The list behind the hub was rebuilt as well, so the new app is there on return without
    // pausing the window.
    EXPECT_EQ(row_of(label("App Hub")), (std::vector<std::string>{"App Hub", "snake"}));
}

TEST_F(UserAppWindow, AFailedDownloadShowsFailedAndTheDetailPageComesBackIdle) {
    offer(R"(apps = [{ folder = "snake", files = ["snake/main.py"] }])");
    repository.put("apps/snake/main.py", "print('snake')\n");
    // Two failures are enough to fail one installation.
    repository.fail_next("apps/snake/main.py", 2);
    open();
    open_hub();
    click(hub_tile("snake"));
    lv_obj_t* install = action("Install");
    click(install);
    ASSERT_TRUE(tick_until([&] { return shown_icon(install) == user_app_icons::failed(); }));
    EXPECT_TRUE(visible(detail_back()));
    // A failed installation leaves no folder behind, not even an empty one that the list would
    // have to judge.
    EXPECT_FALSE(fs::exists(apps_dir() / "snake"));
    click(detail_back());
    click(hub_tile("snake"));
    // Opening the page again replaces the failed icon with the plain one and enables the button,
    // so the user can try once more.
    EXPECT_EQ(shown_icon(install), user_app_icons::install());
    EXPECT_FALSE(lv_obj_has_state(install, LV_STATE_DISABLED));
}

TEST_F(UserAppWindow, AnInstallTheCatalogueNoLongerListsShowsFailedInsteadOfStayingBusy) {
    offer(R"(apps = [{ folder = "snake", files = ["snake/main.py"] }])");
    repository.put("apps/snake/main.py", "print('snake')\n");
    open();
    open_hub();
    click(hub_tile("snake"));
    // A refresh that fails meanwhile (the hub shows the tiles of the one before) empties the catalogue.
    repository.fail_next("scripts/apps.toml", 10);
    // Called directly, not through the window: when it returns, the catalogue is empty, while the
    // hub still shows its tiles.
    UserAppManager::instance().refresh(5);
    ASSERT_FALSE(UserAppManager::instance().available());
    lv_obj_t* install = action("Install");
    click(install);
    // The job finds no entry for "snake". It still has to report an end, or the button would stay
    // disabled with the way back hidden.
    ASSERT_TRUE(tick_until([&] { return shown_icon(install) == user_app_icons::failed(); }));
    EXPECT_TRUE(visible(detail_back()));
    EXPECT_FALSE(fs::exists(apps_dir() / "snake"));
}

TEST_F(UserAppWindow, UpdateReplacesTheRealFolderOnlyOnceTheNewAppIsThere) {
    make_app("weatherstation", "[application]\nversion = \"1.0\"\n");
    // Not part of the offered app. Its absence after the update shows that the folder was
    // exchanged as a whole and not written over file by file.
    test_support::write_file(apps_dir() / "weatherstation" / "settings.json", "{}");
    // This folder's name equals the shortened key of the long one, which therefore appears as
    // "weathers~2". An update that worked with keys instead of folder names would hit the wrong
    // app.
    make_app("weathers");
    offer(
        R"(apps = [{ folder = "weatherstation", application_version = "2.0", files = ["weatherstation/main.py"] }])");
    open();
    open_hub();
    // The first download fails twice over: the old app stays as it was.
    repository.fail_next("apps/weatherstation/main.py", 2);
    click(hub_tile("weathers~2"));
    lv_obj_t* update = action("Update");
    click(update);
    ASSERT_TRUE(tick_until([&] { return shown_icon(update) == user_app_icons::failed(); }));
    EXPECT_EQ(test_support::read_file(apps_dir() / "weatherstation" / "main.py"), "print('hi')\n");
    click(detail_back());
    repository.put("apps/weatherstation/main.py", "print('v2')\n");
    click(hub_tile("weathers~2"));
    click(update);
    ASSERT_TRUE(tick_until([&] { return shown_icon(update) == user_app_icons::done(); }));
    EXPECT_EQ(test_support::read_file(apps_dir() / "weatherstation" / "main.py"), "print('v2')\n");
    EXPECT_FALSE(fs::exists(apps_dir() / "weatherstation" / "settings.json"));
    // The neighbour with the similar name is left as it was.
    EXPECT_TRUE(fs::exists(apps_dir() / "weathers" / "main.py"));
}

TEST_F(UserAppWindow, DeleteOfALongNamedAppRemovesItsRealFolder) {
    make_app("weathers");
    make_app("weatherstation");
    offer(R"(apps = [{ folder = "snake", files = ["snake/main.py"] }])");
    open();
    open_hub();
    click(hub_tile("weathers~2"));
    // The tile shows the key, the detail page the full folder name.
    EXPECT_EQ(detail_title(), "weatherstation");
    lv_obj_t* remove = action("Delete");
    ASSERT_TRUE(visible(remove));
    click(remove);
    // A delete runs within the click, so the result is there without ticking, and both the list
    // and the hub row have already lost the tile.
    EXPECT_EQ(shown_icon(remove), user_app_icons::done());
    EXPECT_FALSE(fs::exists(apps_dir() / "weatherstation"));
    EXPECT_TRUE(fs::exists(apps_dir() / "weathers" / "main.py"));
    EXPECT_EQ(tile("weathers~2"), nullptr);
    EXPECT_EQ(hub_row(), (std::vector<std::string>{"weathers", "snake"}));

    // A folder that went away meanwhile: the app is gone, as a delete leaves it.
    click(detail_back());
    click(hub_tile("weathers"));
    fs::remove_all(apps_dir() / "weathers");
    click(remove);
    EXPECT_EQ(shown_icon(remove), user_app_icons::done());
    // A missing folder is not treated as an error, so nothing about a failed removal is logged.
    EXPECT_EQ(logger->text().find("remove failed: "), std::string::npos);
    EXPECT_EQ(row_of(label("App Hub")), (std::vector<std::string>{"App Hub"}));
    EXPECT_EQ(hub_row(), (std::vector<std::string>{"snake"}));
}

// --- Running an app ---

class UserAppRun : public UserAppWindow {
  protected:
    void SetUp() override {
        UserAppWindow::SetUp();
        args_file = test_support::root() / "python3.args";
    }
    // A python3 that writes its name and arguments, one a line, then runs the rest of the script.
    void fake_python(const std::string& then) {
        // The arguments go to a temporary file that is then renamed. Once args_file exists it is
        // complete, so a case can wait for its existence and read it at once.
        test_support::install_fake_script(
            "python3", "#!/bin/sh\n{ basename \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " +
                           args_file.string() + ".tmp && mv " + args_file.string() + ".tmp " +
                           args_file.string() + "\n" + then + "\n");
    }
    // The run view lies two levels above the "loading..." label, which is there even while hidden.
    lv_obj_t* run_view() { return lv_obj_get_parent(lv_obj_get_parent(label("loading..."))); }
    // Signal 0 only asks whether the process exists, and any error but ESRCH still means yes. A
    // child that ended but was not reaped also counts as alive, so a false answer proves that it
    // was reaped.
    bool alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

    fs::path args_file;
};

TEST_F(UserAppRun, ShowsTheAppForFourTicksThenRunsPythonOnItsMainPy) {
    make_app("clock", clock_toml);
    // With exec the shell becomes the sleep, so the recorded pid is the sleeping process itself.
    // 30 seconds outlast the waiting done here.
    fake_python("exec sleep 30");
    open();
    click(tile("clock"));
    EXPECT_TRUE(visible(run_view()));
    EXPECT_FALSE(visible(label("User APP")));
    for (const char* text : {"Clock 1.2", "Ann Example", "ann@example.org", "loading..."})
        EXPECT_TRUE(visible(label(text))) << text;
    EXPECT_FALSE(visible(label("python code has been executed\nclick anywhere to return")));
    rig.write_png("userapp_run_loading");
    // Three ticks stay in loading with no process started; the fourth starts python. This gives
    // the screen time to be drawn before the display is handed over.
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_TRUE(UserAppState::is_in_state<UserAppStateLoading>());
    }
    EXPECT_EQ(UserAppState::app_pid(), 0);
    tick();
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateRunning>());
    EXPECT_GT(UserAppState::app_pid(), 0);
    // The app draws on the panel itself, so LVGL's flushes are held back. This app does not ask
    // for input, so LVGL keeps it and a click can still end the run.
    EXPECT_FALSE(display_flush_enabled());
    EXPECT_TRUE(LvglInputManager::instance().input_enabled());
    ASSERT_TRUE(tick_until([&] { return fs::exists(args_file); }));
    EXPECT_EQ(test_support::read_file(args_file),
              "python3\n" + (apps_dir() / "clock" / "main.py").string() + "\n");

    // A second open is ignored: still one child.
    const pid_t pid = UserAppState::app_pid();
    UserAppState::dispatch(EvUserAppOpen{});
    tick();
    EXPECT_EQ(UserAppState::app_pid(), pid);

    // A click on the run view kills and reaps the app and brings the list back.
    click(run_view());
    // No tick in between: the click has killed the app, waited for it and reopened the gate by the
    // time it returns.
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    EXPECT_EQ(UserAppState::app_pid(), 0);
    EXPECT_FALSE(alive(pid));
    EXPECT_TRUE(display_flush_enabled());
    EXPECT_TRUE(visible(label("User APP")));
    EXPECT_FALSE(visible(run_view()));
    EXPECT_FALSE(visible(label("Clock 1.2")));
}

// What the app started itself goes with it: nothing it forked draws on over the list.
TEST_F(UserAppRun, LeavingTheAppKillsWhatItForked) {
    make_app("clock");
    const fs::path forked = test_support::root() / "forked.pid";
    // The shell starts a sleep in the background, records its pid and waits. Killing just the
    // shell would leave that sleep running.
    fake_python("sleep 30 & echo $! > " + forked.string() + ".tmp && mv " + forked.string() + ".tmp " +
                forked.string() + "; wait");
    open();
    click(tile("clock"));
    ASSERT_TRUE(tick_until([&] { return fs::exists(forked); }));
    const pid_t child = std::stoi(test_support::read_file(forked));
    click(run_view());
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    // The sleep is a grandchild that this process did not start itself, so its end is awaited for
    // a while instead of being expected at once.
    EXPECT_TRUE(test_support::process_ends(child));
}

TEST_F(UserAppRun, AnAppThatEndsGivesDisplayAndInputBackAndShowsTheEndText) {
    // This setting makes the window give up LVGL's input for as long as the app runs.
    make_app("snake", "[interaction]\nrequires_user_input = true\n");
    // An exit status other than 0 leads to the same end text as a normal end.
    fake_python("exit 3");
    open();
    click(tile("snake"));
    EXPECT_TRUE(visible(label("loading...")));
    EXPECT_EQ(label("Clock 1.2"), nullptr);
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_FALSE(LvglInputManager::instance().input_enabled());
    EXPECT_FALSE(display_flush_enabled());
    const char* end_text = "python code has been executed\nclick anywhere to return";
    // The end is noticed by a later tick, since the process finishes in its own time. From then on
    // LVGL needs its input back, or the click that returns to the list would not arrive.
    ASSERT_TRUE(tick_until([&] { return visible(label(end_text)); }));
    EXPECT_FALSE(visible(label("loading...")));
    EXPECT_TRUE(LvglInputManager::instance().input_enabled());
    EXPECT_TRUE(display_flush_enabled());
    EXPECT_EQ(UserAppState::app_pid(), 0);
    EXPECT_TRUE(fs::exists(args_file));
    rig.write_png("userapp_run_ended");
    click(run_view());
    EXPECT_TRUE(visible(label("User APP")));
}

TEST_F(UserAppRun, TheAppRunsWithNormalSchedulingFromARealTimeUiThread) {
    sched_param fifo{};
    fifo.sched_priority = 50;
    // Real-time scheduling usually needs a privilege, so the case is skipped where the system
    // refuses it.
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo) != 0)
        GTEST_SKIP() << "real-time scheduling is not allowed here";
    make_app("clock");
    const fs::path policy = test_support::root() / "policy";
    // Field 41 of the process's stat file is its scheduling policy. The script reads its own
    // entry, so it reports what the child was started with.
    fake_python("awk '{print $41}' /proc/$$/stat > " + policy.string() + ".tmp && mv " + policy.string() +
                ".tmp " + policy.string());
    open();
    click(tile("clock"));
    ASSERT_TRUE(tick_until([&] { return fs::exists(policy); }));
    sched_param normal{};
    // Put back before the result is compared, so the thread does not stay real-time for later
    // cases if the comparison fails.
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    EXPECT_EQ(test_support::read_file(policy), std::to_string(SCHED_OTHER) + "\n");
}

TEST_F(UserAppRun, AMissingScriptOrPythonStartsNothingAndShowsTheEndText) {
    make_app("clock");
    fake_python("exit 0");
    open();
    click(tile("clock"));
    // Removed after the app was opened but before the fourth tick, at which python would start.
    // The list had still seen the script.
    fs::remove(apps_dir() / "clock" / "main.py");
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_EQ(UserAppState::app_pid(), 0);
    // The fourth tick left the state machine running without a process; this one finds nothing
    // alive and shows the end text.
    tick();
    EXPECT_TRUE(visible(label("python code has been executed\nclick anywhere to return")));
    EXPECT_TRUE(display_flush_enabled());
    // The fake python writes this file whenever it runs, so its absence shows that it was not
    // started at all.
    EXPECT_FALSE(fs::exists(args_file));
}

TEST_F(UserAppRun, LeavingTheWindowEndsARunningApp) {
    make_app("clock");
    fake_python("exec sleep 30");
    open();
    click(tile("clock"));
    for (int i = 0; i < 4; ++i) tick();
    const pid_t pid = UserAppState::app_pid();
    ASSERT_GT(pid, 0);
    // A long press on the list page asks to leave. The next tick reports it once, ending the app
    // on the way, and the tick after that says stay again.
    lv_obj_send_event(lv_obj_get_parent(label("User APP")), LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_EQ(tick(), WindowStatus::leave);
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    EXPECT_FALSE(alive(pid));
    EXPECT_TRUE(display_flush_enabled());
    EXPECT_EQ(tick(), WindowStatus::stay);
}

TEST_F(UserAppRun, ALongPressOnATileLeavesWithoutOpeningTheApp) {
    make_app("clock");
    open();
    lv_area_t area;
    lv_obj_get_coords(tile("clock"), &area);
    // A touch in the middle of the tile, not a sent event, so LVGL itself works out the press, the
    // long press and the release.
    rig.touch_down((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2);
    int code = WindowStatus::stay;
    // Up to 40 ticks of 41 ms, about 1.6 s of simulated time, for the touch to become a long
    // press.
    for (int i = 0; i < 40 && code != WindowStatus::leave; ++i) code = tick();
    ASSERT_EQ(code, WindowStatus::leave);
    // As the window manager does: the window goes, then the finger is lifted.
    window->pause();
    rig.touch_up();
    // LVGL handles the release in these steps and may turn it into a click on the tile, which a
    // paused window must not take as opening the app.
    rig.steps(3);
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    window->resume({});
    // Six ticks are more than the four of the loading state, so an app opened by mistake would
    // have been started by now.
    for (int i = 0; i < 6; ++i) tick();
    EXPECT_EQ(UserAppState::app_pid(), 0);
    EXPECT_TRUE(display_flush_enabled());
}

TEST_F(UserAppRun, ReactsAsItsStateTableSays) {
    make_app("clock");
    fake_python("exec sleep 30");
    // Without a window the first tick does nothing.
    UserAppState::set_default();
    UserAppState::dispatch(EvUserAppTick{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateDefault>());

    LvglWindowUserAPP::InitReso reso{logger, {}, [this] { return rig.clock(); }};
    window = std::make_unique<LvglWindowUserAPP>(reso);
    window->create();
    window->resume({});
    // Creating and resuming the window does not move the state machine. It takes the first tick
    // with a window present, and until then opening and leaving are ignored.
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateDefault>());
    UserAppState::dispatch(EvUserAppOpen{});
    UserAppState::dispatch(EvUserAppExit{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateDefault>());
    UserAppState::dispatch(EvUserAppTick{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    // Neither event changes the waiting state; just a tile's click leads on from it.
    UserAppState::dispatch(EvUserAppExit{});
    UserAppState::dispatch(EvUserAppTick{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    click(tile("clock"));
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateLoading>());
    UserAppState::dispatch(EvUserAppOpen{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateLoading>());
    // Leaving while still loading goes back to waiting with no process ever started.
    UserAppState::dispatch(EvUserAppExit{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    EXPECT_EQ(UserAppState::app_pid(), 0);
    // The loading count starts again at each opening.
    click(tile("clock"));
    // Three ticks after the second opening it is still loading, and the fourth starts the app.
    for (int i = 0; i < 3; ++i) UserAppState::dispatch(EvUserAppTick{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateLoading>());
    UserAppState::dispatch(EvUserAppTick{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateRunning>());
    UserAppState::dispatch(EvUserAppTick{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateRunning>());
    UserAppState::dispatch(EvUserAppExit{});
    EXPECT_TRUE(UserAppState::is_in_state<UserAppStateWaiting>());
    window.reset();
    // The window takes its pointer out of the state machine when it is destroyed, so later events
    // do not reach a window that is gone.
    EXPECT_EQ(UserAppState::window(), nullptr);
}

}  // namespace
