/*
 * Checks the simulator's app repository twice, as files on disk and as served over HTTPS. The
 * first test parses the catalogue and looks up each listed file without starting a process. The
 * second starts the repository service on the same directory, waits for the line it prints and
 * then asks for paths inside and outside it.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/child_process.h"
#include "test_support/sandbox.h"
#include "userapp/catalogue_file.h"

namespace {

class RepositoryTest : public SimulatorTest {};

const std::filesystem::path repository_dir = std::filesystem::path(VORMAND_SOURCE_DIR) / "sim/repository";
// Ends in a slash, so paths relative to the repository are appended as they are.
constexpr const char* repository_path = "/tolvar/Vormand-UserApps/main/";

// The run's catalogue is one the appliance takes: every app it offers comes with its files.
TEST_F(RepositoryTest, TheCatalogueOffersAppsWhoseFilesAreThere) {
    const auto catalogue =
        parse_catalogue_file((repository_dir / "scripts/apps.toml").string(), spdlog::default_logger());
    ASSERT_GE(catalogue.size(), 3U);
    for (const auto& [folder, entry] : catalogue) {
        EXPECT_FALSE(entry.info.application_version.empty()) << folder;
        ASSERT_FALSE(entry.files.empty()) << folder;
        bool has_main = false;
        for (const auto& file : entry.files) {
            // The listed files are relative to "apps": "hello/main.py" is looked up as
            // apps/hello/main.py.
            EXPECT_TRUE(std::filesystem::is_regular_file(repository_dir / "apps" / file)) << file;
            has_main = has_main || file == folder + "/main.py";
        }
        EXPECT_TRUE(has_main) << folder;
    }
}

// Served over HTTPS with a certificate of its own that the CA file names, the repository answers its files
// below the repository's path and nothing outside its directory.
TEST_F(RepositoryTest, ItServesItsFilesToAClientThatTrustsItsCertificate) {
    const auto ca = test_support::root() / "repository-ca.pem";
    test_support::ChildProcess service(VORMAND_SIM_REPOSITORY,
                                       {repository_dir.string(), ca.string(), "8443"});
    // Reading this line first makes the test wait for the service before it looks for the CA file
    // and connects.
    EXPECT_EQ(service.line(), std::string("repository: https://127.0.0.1:8443") + repository_path);
    ASSERT_TRUE(std::filesystem::exists(ca));

    httplib::SSLClient client("127.0.0.1", 8443);
    client.set_ca_cert_path(ca.c_str());
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(5);
    // The path with ".." climbs three levels from a folder two deep, so it leaves the directory;
    // the last one lacks the repository's prefix.
    const struct {
        std::string path;
        int status;
    } cases[] = {
        {std::string(repository_path) + "scripts/apps.toml", 200},
        {std::string(repository_path) + "apps/hello/main.py", 200},
        {std::string(repository_path) + "apps/missing/main.py", 404},
        {std::string(repository_path) + "apps/hello/../../../sim/make-root.sh", 404},
        {"/scripts/apps.toml", 404},
    };
    for (const auto& one : cases) {
        const auto answer = client.Get(one.path);
        // A refused certificate or connection gives no answer at all, so this comes before the
        // status is read.
        ASSERT_TRUE(answer) << one.path << ": " << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, one.status) << one.path;
        if (one.status == 200) {
            EXPECT_FALSE(answer->body.empty()) << one.path;
        }
    }
    kill(service.pid(), SIGTERM);
    const int status = service.wait();
    // The service has to handle SIGTERM and exit by itself; being ended by the signal fails
    // WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
