/*
 * Tests the catalogue from its text to an installed app. The CatalogueFile cases feed TOML
 * straight to parse_catalogue_file and look at the entries and the log. The Catalogue cases drive
 * the UserAppManager singleton against a local fixture repository, which can fail, hold or chunk
 * its answers: offer publishes a catalogue and refreshes, then the tests merge or install and read
 * the status back. The install cases also check that no staging folder remains.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <asio/thread_pool.hpp>

#include <filesystem>

#include <fmt/format.h>

#include "capturing_logger.h"
#include "repository_fixture.h"
#include "test_support/hostile_toml.h"
#include "userapp/catalogue_file.h"
#include "userapp/user_app_manager.h"

namespace {

namespace fs = std::filesystem;

// Writes the text to a file and parses it with a logger of its own, whose lines are dropped; a
// test that needs them calls parse_catalogue_file itself.
std::unordered_map<std::string, CatalogueEntry> parse(const std::string& text) {
    auto file = test_support::in_root("/dev/shm/corvane/ui/apps.toml");
    test_support::write_file(file, text);
    CapturingLogger logger;
    return parse_catalogue_file(file.string(), logger.get_logger());
}

// Of the six entries two remain. The second "clock" loses to the first, and entries with no
// folder, an empty folder or no table at all are skipped. A wrong type costs only the value
// concerned: the 7 among clock's files is dropped, and snake's name 5 reads as empty.
TEST(CatalogueFile, KeepsTheFirstOfEachFolderAndSkipsWhatIsNotAnApp) {
    auto catalogue = parse(R"(
apps = [
  { folder = "clock", application_name = "Clock", application_version = "1.1", files = ["clock/main.py", 7, "clock/icon.png"], interaction_requires_user_input = 2 },
  { folder = "clock", application_name = "Second clock" },
  { application_name = "No folder" },
  { folder = "", application_name = "Empty folder" },
  "not a table",
  { folder = "snake", application_name = 5, author_name = "Ann", author_email = "ann@example.org", interaction_requires_user_input = true, files = "snake/main.py" },
])");
    ASSERT_EQ(catalogue.size(), 2u);
    const CatalogueEntry& clock = catalogue.at("clock");
    EXPECT_EQ(clock.info.application_name, "Clock");
    EXPECT_EQ(clock.info.application_version, "1.1");
    // The flag was given as the integer 2, and any integer but 0 counts as true.
    EXPECT_TRUE(clock.info.interaction_requires_user_input);
    EXPECT_EQ(clock.files, (std::vector<std::string>{"clock/main.py", "clock/icon.png"}));
    const CatalogueEntry& snake = catalogue.at("snake");
    EXPECT_EQ(snake.info.application_name, "");
    EXPECT_EQ(snake.info.author_name, "Ann");
    // files was a string instead of an array, which leaves the app on offer with no files.
    EXPECT_TRUE(snake.files.empty());
}

// Each text offers one app with one bad name, so an empty result shows that the name was refused.
// A bad file name costs the whole app, not just that file.
TEST(CatalogueFile, RefusesNamesThatLeaveTheirDirectoryOrAreNotAppNames) {
    const char* hostile[] = {
        R"(apps = [{ folder = "..", files = ["x"] }])",
        R"(apps = [{ folder = ".", files = ["x"] }])",
        R"(apps = [{ folder = "/etc", files = ["x"] }])",
        R"(apps = [{ folder = "a/b", files = ["x"] }])",
        R"(apps = [{ folder = ".clock", files = [".clock/main.py"] }])",
        R"(apps = [{ folder = "clock", files = ["../../etc/passwd"] }])",
        R"(apps = [{ folder = "clock", files = ["/etc/passwd"] }])",
        R"(apps = [{ folder = "clock", files = ["clock/../../x"] }])",
        R"(apps = [{ folder = "clock", files = ["clock//main.py"] }])",
        R"(apps = [{ folder = "clock", files = [""] }])",
        R"(apps = [{ folder = "clo\nck", files = ["clo\nck/main.py"] }])",
        R"(apps = [{ folder = "clock\u001b[2J", files = ["x"] }])",
        R"(apps = [{ folder = "clock\u0000", files = ["x"] }])",
        R"(apps = [{ folder = "clock\u007f", files = ["x"] }])",
        R"(apps = [{ folder = "clock", files = ["clock/ma\rin.py"] }])",
    };
    for (const char* text : hostile) EXPECT_TRUE(parse(text).empty()) << text;
    // Broken TOML and an apps value that is not an array both give an empty catalogue.
    EXPECT_TRUE(parse("apps = [").empty());
    EXPECT_TRUE(parse("apps = 3").empty());
    // The clock entry is valid by itself, so an empty result shows that the deeply nested key
    // makes the whole file count for nothing.
    EXPECT_TRUE(parse("apps = [{ folder = \"clock\" }]\n" + test_support::deep_dotted_key()).empty());
    // The counterpart to the refusals: a dot inside a folder name, or at the start of a file name
    // below the folder, is allowed.
    EXPECT_EQ(parse(R"(apps = [{ folder = "cl.ock", files = ["cl.ock/.config"] }])").size(), 1u);
}

// Refused names reach the log with control characters as \x and two hex digits and with quotes
// escaped, so a name can neither start a log line of its own nor send codes to a terminal.
TEST(CatalogueFile, LogsRefusedNamesEscaped) {
    auto file = test_support::in_root("/dev/shm/corvane/ui/apps.toml");
    test_support::write_file(file, R"(apps = [{ folder = "a\nb\u001b[2J\"", files = ["x"] },
                                          { folder = "ok", files = ["ok/\r\u0000"] }])");
    CapturingLogger logger;
    EXPECT_TRUE(parse_catalogue_file(file.string(), logger.get_logger()).empty());
    const std::string log = logger.text();
    EXPECT_NE(log.find(R"(unsafe folder name "a\x0ab\x1b[2J\"")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"(unsafe file name "ok/\x0d\x00")"), std::string::npos) << log;
    // Only escape and carriage return can be checked for absence in the whole log, because its
    // lines end in newlines anyway.
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\r'), std::string::npos);
}

// The catalogue as text: apps named app0, app1 ..., each with the given number of files.
std::string generated_catalogue(std::size_t apps, std::size_t files) {
    std::string text = "apps = [\n";
    for (std::size_t a = 0; a < apps; ++a) {
        // Doubled braces are how fmt writes one literal brace; the trailing commas in the
        // generated lists are valid in TOML arrays.
        text += fmt::format("{{ folder = \"app{}\", files = [", a);
        for (std::size_t f = 0; f < files; ++f) text += fmt::format("\"app{}/f{}.py\",", a, f);
        text += "] },\n";
    }
    return text + "]\n";
}

// The two limits act differently. One app too many is cut off and the rest stay on offer, while
// one file too many drops the app itself, since a part of its files would not make a working app.
TEST(CatalogueFile, BoundsTheAppsOfferedAndTheFilesOfAnApp) {
    EXPECT_EQ(parse(generated_catalogue(UserAppManager::max_offered_apps + 1, 1)).size(),
              UserAppManager::max_offered_apps);
    EXPECT_EQ(parse(generated_catalogue(1, UserAppManager::max_app_files)).size(), 1u);
    EXPECT_TRUE(parse(generated_catalogue(1, UserAppManager::max_app_files + 1)).empty());
}

// The manager is one object for the whole process, so SetUp runs init again to give it this case's
// logger and a downloader that reads this case's settings.
class Catalogue : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to be written before init, which reads the endpoint once. The host is the local
        // fixture, and ca_file makes its certificate acceptable.
        test_support::write_file(
            test_support::in_root(RepositoryEndpoint::settings_file),
            "[repository]\nhost = \"127.0.0.1\"\nca_file = \"" + repository.endpoint().ca_file + "\"\n");
        // init creates just the last folder of its cache path, so the parent is made here.
        fs::create_directories(test_support::in_root("/dev/shm/corvane"));
        ASSERT_TRUE(manager.init(logger));
    }

    // The refresh runs on the calling thread, so its outcome is ready when offer returns.
    void offer(const std::string& catalogue) {
        repository.put("scripts/apps.toml", catalogue);
        manager.refresh(10);
    }

    // The staging folders under the staging parent.
    std::vector<fs::path> staging_dirs() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(staging_parent)) {
            // The dot matters: a plain "userapp" entry, such as the link one test puts there, is
            // not a staging folder.
            if (entry.path().filename().string().starts_with("userapp.")) found.push_back(entry.path());
        }
        return found;
    }

    FixtureRepository repository;
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    UserAppManager& manager = UserAppManager::instance();
    fs::path staging_parent = test_support::in_root("/dev/shm");
    fs::path cached = test_support::in_root("/dev/shm/corvane/ui/apps.toml");
};

// Covers the three states in one merge: clock is installed as 1.0 and offered as 1.1, snake is
// only offered, and mine is only installed.
TEST_F(Catalogue, MergesTheOfferWithTheInstalledApps) {
    offer(R"(apps = [{ folder = "clock", application_version = "1.1", application_name = "Clock 1.1" },
                     { folder = "snake", application_version = "0.1" }])");
    ASSERT_TRUE(manager.available()) << logger->text();
    EXPECT_FALSE(fs::exists(cached)) << "the parsed catalogue stays in RAM no longer";
    UserAppInfo clock;
    clock.application_version = "1.0";
    UserAppInfo mine;
    mine.application_name = "Mine";
    auto merged = manager.merge_with_local({{"clock", clock}, {"mine", mine}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged["clock"].state, 1);
    // For an app on offer the merged details come from the catalogue, not from the installed copy.
    EXPECT_EQ(merged["clock"].info.application_name, "Clock 1.1");
    EXPECT_EQ(merged["snake"].state, 0);
    EXPECT_EQ(merged["mine"].state, 2);
    EXPECT_EQ(merged["mine"].info.application_name, "Mine");
    clock.application_version = "1.1";
    // With 1.1 on both sides nothing newer is on offer, so the state goes from 1 to 2.
    EXPECT_EQ(manager.merge_with_local({{"clock", clock}})["clock"].state, 2);
}

// The first refresh succeeds, so the second has a catalogue to lose; the empty merge shows that
// the old entries went as well as the flag.
TEST_F(Catalogue, AFailedRefreshLeavesNothingOnOffer) {
    offer(R"(apps = [{ folder = "clock" }])");
    ASSERT_TRUE(manager.available());
    repository.fail_next("scripts/apps.toml", 1);
    manager.refresh(10);
    EXPECT_FALSE(manager.available());
    EXPECT_TRUE(manager.merge_with_local({}).empty());
}

TEST_F(Catalogue, ACatalogueOverItsLimitIsAFailedRefreshThatLeavesNothingInRam) {
    std::string big = R"(apps = [{ folder = "clock" }])";
    // The padding is a TOML comment, so the text stays valid and its size alone can make the
    // refresh fail.
    big += "\n#" + std::string(UserAppManager::catalogue_max_bytes, 'x') + "\n";
    // Runs once with a length announced beforehand and once chunked, where the excess shows only
    // while the body arrives.
    for (bool chunked : {false, true}) {
        // Puts a good catalogue back for each round, so that the failure is seen as a change from
        // available to not available.
        offer(R"(apps = [{ folder = "clock" }])");
        ASSERT_TRUE(manager.available());
        if (chunked) {
            repository.put_chunked("scripts/apps.toml", big);
        } else {
            repository.put("scripts/apps.toml", big);
        }
        manager.refresh(10);
        EXPECT_FALSE(manager.available()) << chunked;
        // An empty folder rules out a leftover under a temporary name as well as apps.toml itself.
        EXPECT_TRUE(fs::is_empty(cached.parent_path())) << chunked;
    }
}

TEST_F(Catalogue, RepositorySettingsThatCannotBeReadFetchNothing) {
    // A folder where the file belongs cannot be read, whoever runs the test.
    const fs::path settings = test_support::in_root(RepositoryEndpoint::settings_file);
    fs::remove(settings);
    fs::create_directories(settings);
    // SetUp has already read good settings, so init runs again to meet the folder in their place.
    ASSERT_TRUE(manager.init(logger));
    repository.put("scripts/apps.toml", R"(apps = [{ folder = "clock" }])");
    manager.refresh(10);
    fs::remove(settings);
    EXPECT_FALSE(manager.available());
    // No request at all may go out: unreadable settings must not lead to a download from some
    // default host.
    EXPECT_TRUE(repository.requests().empty());
    const std::string log = logger->text();
    const auto reason = log.find("] cannot read " + settings.string() + " (line 0): not a regular file");
    ASSERT_NE(reason, std::string::npos) << log;
    // npos + 1 is the first line's start.
    EXPECT_EQ(log.compare(log.rfind('\n', reason) + 1, 7, "[error]"), 0) << log;
    EXPECT_NE(log.find("download of scripts/apps.toml not started: cannot read"), std::string::npos) << log;
}

// The held answer keeps the first refresh unfinished while eight more are posted, so each of those
// must be turned down.
TEST_F(Catalogue, ARefreshPendingOrRunningIsNotPostedAgain) {
    repository.put("scripts/apps.toml", R"(apps = [{ folder = "clock" }])");
    repository.hold("scripts/apps.toml");
    // Four threads, so that a refresh posted by mistake could start at once beside the held one.
    asio::thread_pool pool(4);
    EXPECT_TRUE(manager.post_refresh(pool, 10));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(manager.post_refresh(pool, 10));
    repository.release();
    // join waits until the posted refresh has ended, so the request count and the flag below are
    // final.
    pool.join();
    EXPECT_EQ(repository.requests().size(), 1u);
    EXPECT_TRUE(manager.available());

    // A pool that has been joined runs no further work, hence a new one. The post is accepted
    // again because the finished refresh cleared its flag.
    asio::thread_pool again(1);
    EXPECT_TRUE(manager.post_refresh(again, 10));
    again.join();
    EXPECT_EQ(repository.requests().size(), 2u);
}

TEST_F(Catalogue, InstallsWithOneRetryIntoAFreshPrivateStagingFolderAndRemovesIt) {
    offer(R"(apps = [{ folder = "clock", files = ["clock/main.py", "clock/lib/util.py"] }])");
    repository.put("apps/clock/main.py", "print('tick')\n");
    repository.put("apps/clock/lib/util.py", "pass\n");
    // The first request for this file fails, so the install can succeed only through its second
    // attempt.
    repository.fail_next("apps/clock/lib/util.py", 1);
    // What another user put at a staging name beforehand (here a link to a folder elsewhere) is not used.
    auto elsewhere = test_support::in_root("/root/keep");
    test_support::write_file(elsewhere / "file", "kept");
    fs::create_symlink(elsewhere, staging_parent / "userapp");
    int done_calls = 0;
    fs::path staged;
    // The files are checked inside the callback because the staging folder is gone once install
    // returns.
    manager.install("clock", staging_parent.string(), 10, [&](const fs::path& app) {
        ++done_calls;
        staged = app;
        EXPECT_EQ(test_support::read_file(app / "main.py"), "print('tick')\n");
        EXPECT_EQ(test_support::read_file(app / "lib/util.py"), "pass\n");
        struct stat info {};
        // lstat does not follow links, so a link in place of the folder would show up as one. Mode
        // 0700 keeps other users out.
        EXPECT_EQ(::lstat(app.parent_path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        return true;
    });
    EXPECT_EQ(done_calls, 1);
    EXPECT_EQ(staged.filename(), "clock");
    // The app lies two levels below the staging parent: the staging folder itself, then the app's
    // own folder.
    EXPECT_EQ(staged.parent_path().parent_path(), staging_parent);
    EXPECT_FALSE(fs::exists(staged.parent_path()));
    EXPECT_TRUE(fs::exists(elsewhere / "file"));
    EXPECT_FALSE(fs::exists(elsewhere / "clock"));
    EXPECT_TRUE(staging_dirs().empty());
    // The first call takes the result and resets it, so the second finds idle.
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_done);
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_idle);
}

// The repository has no missing.py, so both attempts at it fail after main.py has already been
// staged. The callback must not run on such a partial copy.
TEST_F(Catalogue, AFileThatFailsTwiceFailsTheInstallAndLeavesNothing) {
    offer(R"(apps = [{ folder = "clock", files = ["clock/main.py", "clock/missing.py"] }])");
    repository.put("apps/clock/main.py", "print('tick')\n");
    bool called = false;
    manager.install("clock", staging_parent.string(), 10, [&](const fs::path&) { return called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(staging_dirs().empty());
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_failed);

    // Taking the failed status above made it idle again, without which this install would return
    // at once.
    manager.install("clock", staging_parent.string(), 10, [](const fs::path&) { return false; });
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_failed);
    EXPECT_TRUE(staging_dirs().empty());
}

TEST_F(Catalogue, AppFilesOverTheirTotalLimitFailTheInstall) {
    offer(R"(apps = [{ folder = "big", files = ["big/a.py", "big/b.py"] },
                     { folder = "fits", files = ["fits/a.py", "fits/b.py"] }])");
    // For an even limit, a.py of big leaves half - 1 bytes and b.py needs half, so it fails by one
    // byte. The files of fits add up to exactly the limit, which is still allowed.
    const std::uint64_t half = UserAppManager::app_max_bytes / 2;
    repository.put("apps/big/a.py", std::string(half + 1, 'a'));
    repository.put("apps/big/b.py", std::string(half, 'b'));
    repository.put("apps/fits/a.py", std::string(half, 'a'));
    // Chunked, so that the remaining allowance is also tested on a body whose length is not
    // announced.
    repository.put_chunked("apps/fits/b.py", std::string(half, 'b'));
    bool called = false;
    manager.install("big", staging_parent.string(), 10, [&](const fs::path&) { return called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_failed);
    EXPECT_TRUE(staging_dirs().empty());
    manager.install("fits", staging_parent.string(), 10, [&](const fs::path&) { return called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_done);
}

TEST_F(Catalogue, OneDeadlineBoundsTheWholeInstall) {
    offer(R"(apps = [{ folder = "clock", files = ["clock/a.py", "clock/b.py", "clock/c.py"] }])");
    for (const char* file : {"apps/clock/a.py", "apps/clock/b.py", "apps/clock/c.py"}) {
        repository.put(file, "x");
        // Holding every file makes each attempt last until its time is up.
        repository.hold(file);
    }
    manager.install("clock", staging_parent.string(), 2, [](const fs::path&) { return true; });
    // Released only now, after the install has given up, so that no download could succeed in
    // time.
    repository.release();
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_failed);
    // The first attempt used the whole time: neither a retry nor another file was started (six attempts
    // of two seconds each, were each given the full time-out).
    EXPECT_LE(repository.requests().size(), 2u) << "the catalogue and at most one file";
    EXPECT_TRUE(staging_dirs().empty());
}

TEST_F(Catalogue, AnAppNotOnOfferOrAPendingStatusInstallsNothing) {
    offer(R"(apps = [{ folder = "clock", files = ["clock/main.py"] }])");
    repository.put("apps/clock/main.py", "x");
    // This name is not in the catalogue, so install returns before it touches the status, which
    // stays idle.
    manager.install("..", staging_parent.string(), 10, [](const fs::path&) { return true; });
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_idle);
    manager.install("clock", staging_parent.string(), 10, [](const fs::path&) { return true; });
    int calls = 0;
    // The result of the install before has not been taken, so this one is turned away without
    // calling back, and that result is still there to be read afterwards.
    manager.install("clock", staging_parent.string(), 10, [&](const fs::path&) { return ++calls > 0; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_done);
}

}  // namespace
