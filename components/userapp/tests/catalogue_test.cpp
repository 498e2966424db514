#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "capturing_logger.h"
#include "repository_fixture.h"
#include "userapp/catalogue_file.h"
#include "userapp/user_app_manager.h"

namespace {

namespace fs = std::filesystem;

std::unordered_map<std::string, CatalogueEntry> parse(const std::string& text) {
    auto file = test_support::in_root("/dev/shm/corvane/ui/apps.toml");
    test_support::write_file(file, text);
    CapturingLogger logger;
    return parse_catalogue_file(file.string(), logger.get_logger());
}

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
    EXPECT_TRUE(clock.info.interaction_requires_user_input);
    EXPECT_EQ(clock.files, (std::vector<std::string>{"clock/main.py", "clock/icon.png"}));
    const CatalogueEntry& snake = catalogue.at("snake");
    EXPECT_EQ(snake.info.application_name, "");
    EXPECT_EQ(snake.info.author_name, "Ann");
    EXPECT_TRUE(snake.files.empty());
}

TEST(CatalogueFile, RefusesNamesThatLeaveTheirDirectory) {
    const char* hostile[] = {
        R"(apps = [{ folder = "..", files = ["x"] }])",
        R"(apps = [{ folder = ".", files = ["x"] }])",
        R"(apps = [{ folder = "/etc", files = ["x"] }])",
        R"(apps = [{ folder = "a/b", files = ["x"] }])",
        R"(apps = [{ folder = "clock", files = ["../../etc/passwd"] }])",
        R"(apps = [{ folder = "clock", files = ["/etc/passwd"] }])",
        R"(apps = [{ folder = "clock", files = ["clock/../../x"] }])",
        R"(apps = [{ folder = "clock", files = ["clock//main.py"] }])",
        R"(apps = [{ folder = "clock", files = [""] }])",
    };
    for (const char* text : hostile) EXPECT_TRUE(parse(text).empty()) << text;
    EXPECT_TRUE(parse("apps = [").empty());
    EXPECT_TRUE(parse("apps = 3").empty());
}

class Catalogue : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::write_file(
            test_support::in_root(RepositoryEndpoint::settings_file),
            "[repository]\nhost = \"127.0.0.1\"\nca_file = \"" + repository.endpoint().ca_file + "\"\n");
        fs::create_directories(test_support::in_root("/dev/shm/corvane"));
        ASSERT_TRUE(manager.init(logger));
    }

    void offer(const std::string& catalogue) {
        repository.put("scripts/apps.toml", catalogue);
        manager.refresh(10);
    }

    FixtureRepository repository;
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    UserAppManager& manager = UserAppManager::instance();
    fs::path staging = test_support::in_root("/dev/shm/userapp");
};

TEST_F(Catalogue, MergesTheOfferWithTheInstalledApps) {
    offer(R"(apps = [{ folder = "clock", application_version = "1.1", application_name = "Clock 1.1" },
                     { folder = "snake", application_version = "0.1" }])");
    ASSERT_TRUE(manager.available()) << logger->text();
    UserAppInfo clock;
    clock.application_version = "1.0";
    UserAppInfo mine;
    mine.application_name = "Mine";
    auto merged = manager.merge_with_local({{"clock", clock}, {"mine", mine}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged["clock"].state, 1);
    EXPECT_EQ(merged["clock"].info.application_name, "Clock 1.1");
    EXPECT_EQ(merged["snake"].state, 0);
    EXPECT_EQ(merged["mine"].state, 2);
    EXPECT_EQ(merged["mine"].info.application_name, "Mine");
    clock.application_version = "1.1";
    EXPECT_EQ(manager.merge_with_local({{"clock", clock}})["clock"].state, 2);
}

TEST_F(Catalogue, AFailedRefreshLeavesNothingOnOffer) {
    offer(R"(apps = [{ folder = "clock" }])");
    ASSERT_TRUE(manager.available());
    repository.fail_next("scripts/apps.toml", 1);
    manager.refresh(10);
    EXPECT_FALSE(manager.available());
    EXPECT_TRUE(manager.merge_with_local({}).empty());
}

TEST_F(Catalogue, InstallsWithOneRetryIntoAPrivateStagingDirectory) {
    offer(R"(apps = [{ folder = "clock", files = ["clock/main.py", "clock/lib/util.py"] }])");
    repository.put("apps/clock/main.py", "print('tick')\n");
    repository.put("apps/clock/lib/util.py", "pass\n");
    repository.fail_next("apps/clock/lib/util.py", 1);
    // Whatever stood at the staging path before (here a link to a folder elsewhere) is not followed.
    auto elsewhere = test_support::in_root("/root/keep");
    test_support::write_file(elsewhere / "file", "kept");
    fs::create_symlink(elsewhere, staging);
    int done_calls = 0;
    manager.install("clock", staging.string(), 10, [&] {
        ++done_calls;
        return true;
    });
    EXPECT_EQ(done_calls, 1);
    EXPECT_EQ(test_support::read_file(staging / "clock/main.py"), "print('tick')\n");
    EXPECT_EQ(test_support::read_file(staging / "clock/lib/util.py"), "pass\n");
    EXPECT_TRUE(fs::exists(elsewhere / "file"));
    EXPECT_FALSE(fs::exists(elsewhere / "clock"));
    struct stat info {};
    ASSERT_EQ(::lstat(staging.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_done);
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_idle);
}

TEST_F(Catalogue, AFileThatFailsTwiceFailsTheInstall) {
    offer(R"(apps = [{ folder = "clock", files = ["clock/main.py", "clock/missing.py"] }])");
    repository.put("apps/clock/main.py", "print('tick')\n");
    test_support::write_file(staging / "leftover", "old");
    bool called = false;
    manager.install("clock", staging.string(), 10, [&] { return called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(staging / "leftover"));
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_failed);

    manager.install("clock", staging.string(), 10, [] { return false; });
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_failed);
}

TEST_F(Catalogue, AnAppNotOnOfferOrAPendingStatusInstallsNothing) {
    offer(R"(apps = [{ folder = "clock", files = ["clock/main.py"] }])");
    repository.put("apps/clock/main.py", "x");
    manager.install("..", staging.string(), 10, [] { return true; });
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_idle);
    manager.install("clock", staging.string(), 10, [] { return true; });
    int calls = 0;
    manager.install("clock", staging.string(), 10, [&] { return ++calls > 0; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager.take_install_status(), UserAppManager::install_done);
}

}  // namespace
