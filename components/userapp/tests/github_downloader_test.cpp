/*
 * Tests GitHubDownloader against a local HTTPS fixture: the URL it asks for, the file it leaves
 * and the reason it logs. Most cases call download_file with a target path, a time limit and a
 * byte limit. They check that a failure returns false, keeps an older file at the target and
 * leaves no partial one. Further servers and limits bring about failures the fixture cannot: a
 * foreign certificate, a silent port and a failing write.
 */
#include "userapp/github_downloader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "capturing_logger.h"
#include "repository_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One MiB, or 1048576 bytes; the test that allows one byte less expects 1048575 in the log.
constexpr std::uint64_t body_limit = 1024 * 1024;

class Download : public ::testing::Test {
  protected:
    // Order of use: set names the repository and branch that go into the URL path, set_endpoint
    // gives the host and the CA file.
    void SetUp() override {
        downloader.set(logger, "tolvar", "Vormand-UserApps", "main");
        downloader.set_endpoint(repository.endpoint());
    }

    FixtureRepository repository;
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    GitHubDownloader downloader;
    fs::path cached = test_support::in_root("/dev/shm/corvane/ui/apps.toml");
};

// The target's folder is not created here, so the download has to make it. The request path is
// owner, repository, branch and then the file's path.
TEST_F(Download, RequestsTheRepositoryPathAndWritesTheBodyInNewDirectories) {
    repository.put("scripts/apps.toml", "[[apps]]\nfolder = \"clock\"\n");
    ASSERT_TRUE(downloader.download_file("scripts/apps.toml", cached.string(), 60s, body_limit))
        << logger->text();
    EXPECT_EQ(test_support::read_file(cached), "[[apps]]\nfolder = \"clock\"\n");
    EXPECT_EQ(repository.requests(),
              std::vector<std::string>{"/tolvar/Vormand-UserApps/main/scripts/apps.toml"});
    EXPECT_FALSE(fs::exists(cached.string() + ".part"));
    EXPECT_NE(
        logger->text().find("target url: https://127.0.0.1/tolvar/Vormand-UserApps/main/scripts/apps.toml"),
        std::string::npos);
}

TEST_F(Download, AnErrorStatusKeepsTheOldFile) {
    test_support::write_file(cached, "old catalogue");
    // The first download meets status 500, the second asks for a path never published and meets
    // 404. Neither error page may replace the old file.
    repository.fail_next("scripts/apps.toml", 1);
    EXPECT_FALSE(downloader.download_file("scripts/apps.toml", cached.string(), 60s, body_limit));
    EXPECT_FALSE(downloader.download_file("scripts/missing.toml", cached.string(), 60s, body_limit));
    EXPECT_EQ(test_support::read_file(cached), "old catalogue");
    EXPECT_FALSE(fs::exists(cached.string() + ".part"));
    EXPECT_NE(logger->text().find("http status=500"), std::string::npos) << logger->text();
    EXPECT_NE(logger->text().find("http status=404"), std::string::npos) << logger->text();
}

// A body of exactly the limit is accepted, one byte over is not. The chunked answer announces no
// length, so its size has to be counted as it arrives.
TEST_F(Download, ABodyOverTheLimitFailsAndLeavesNothingBehindWithOrWithoutALength) {
    repository.put("scripts/apps.toml", std::string(body_limit, 'x'));
    repository.put_chunked("scripts/chunked.toml", std::string(body_limit, 'y'));
    ASSERT_TRUE(downloader.download_file("scripts/apps.toml", cached.string(), 60s, body_limit))
        << logger->text();
    ASSERT_TRUE(downloader.download_file("scripts/chunked.toml", cached.string(), 60s, body_limit))
        << logger->text();
    EXPECT_EQ(fs::file_size(cached), body_limit);
    // Removes the good copy, so that whatever is found below comes from a failed download.
    fs::remove(cached);
    for (const char* path : {"scripts/apps.toml", "scripts/chunked.toml"}) {
        EXPECT_FALSE(downloader.download_file(path, cached.string(), 60s, body_limit - 1)) << path;
        EXPECT_FALSE(fs::exists(cached)) << path;
        EXPECT_TRUE(fs::is_empty(cached.parent_path())) << path;
    }
    EXPECT_NE(logger->text().find("larger than 1048575 bytes"), std::string::npos) << logger->text();
}

TEST_F(Download, NoTimeLeftStartsNothing) {
    repository.put("scripts/apps.toml", "x");
    // An install may have used up its time before a file's turn comes; zero then means no request,
    // not an unlimited wait.
    EXPECT_FALSE(downloader.download_file("scripts/apps.toml", cached.string(), 0ms, body_limit));
    EXPECT_TRUE(repository.requests().empty());
}

// Slashes stay as separators while the characters within a segment are encoded. Left as they are,
// '#' and '?' would end the path and '%' would start an escape.
TEST_F(Download, PercentEncodesEachPathSegment) {
    EXPECT_EQ(downloader.url_of("apps/my app/a#b?c%.py"),
              "https://127.0.0.1/tolvar/Vormand-UserApps/main/apps/my%20app/a%23b%3Fc%25.py");
    repository.put("apps/my app/main.py", "print(1)\n");
    auto local = test_support::in_root("/dev/shm/userapp/main.py");
    EXPECT_TRUE(downloader.download_file("apps/my app/main.py", local.string(), 60s, body_limit));
    EXPECT_EQ(test_support::read_file(local), "print(1)\n");
}

TEST_F(Download, AServerTheCaDoesNotVouchForFails) {
    repository.put("scripts/apps.toml", "x");
    // Runs only to provide a certificate unrelated to the fixture's. Trusting that one alone makes
    // the fixture's certificate fail verification, which curl reports as code 60.
    test_https::HttpsTestServer other([](httplib::Server&) {}, 8443);
    RepositoryEndpoint wrong = repository.endpoint();
    wrong.ca_file = test_support::in_root("/etc/ssl/other-ca.pem").string();
    test_support::write_file(wrong.ca_file, other.certificate_pem());
    downloader.set_endpoint(wrong);
    EXPECT_FALSE(downloader.download_file("scripts/apps.toml", cached.string(), 60s, body_limit));
    EXPECT_FALSE(fs::exists(cached));
    EXPECT_NE(logger->text().find("curl code=60"), std::string::npos) << logger->text();
}

// A port that accepts connections and never says a word.
class SilentServer {
  public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one, and getsockname reads it back.
        // Connections complete in the listen queue without an accept, so a client gets through and
        // then waits for an answer that does not come.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(Download, NoServerOrASilentOneFailsWithinTheTimeout) {
    SilentServer silent;
    // Two ways to get no answer: port 1, where no server is expected, and the silent server, where
    // only the time-out ends the wait.
    const std::string hosts[] = {"127.0.0.1:1", "127.0.0.1:" + std::to_string(silent.port())};
    for (const auto& host : hosts) {
        RepositoryEndpoint endpoint = repository.endpoint();
        endpoint.host = host;
        downloader.set_endpoint(endpoint);
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(downloader.download_file("scripts/apps.toml", cached.string(), 1s, body_limit)) << host;
        // Two seconds of slack above the one-second limit allow for a slow test machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << host;
    }
    EXPECT_FALSE(fs::exists(cached));
}

TEST_F(Download, AWriteErrorIsAFailureAndKeepsTheOldFile) {
    test_support::write_file(cached, "old");
    repository.put("scripts/apps.toml", std::string(256 * 1024, 'x'));
    // A file size limit makes the write fail part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit of 64 KiB lies below the 256 KiB body. With SIGXFSZ ignored, the write returns an
    // error instead of the signal ending the process. Only the soft limit is lowered, so it can be
    // raised again.
    rlimit limit{64 * 1024, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked later, because the limit holds for the whole process and has
    // to be lifted before anything else writes.
    bool ok = downloader.download_file("scripts/apps.toml", cached.string(), 60s, body_limit);
    limit.rlim_cur = RLIM_INFINITY;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test_support::read_file(cached), "old");
    EXPECT_NE(logger->text().find("failed to write local file"), std::string::npos) << logger->text();
}

TEST_F(Download, ALinkInPlaceOfThePartFileIsNotFollowed) {
    repository.put("scripts/apps.toml", "catalogue");
    auto victim = test_support::in_root("/etc/kvm/lumeno.toml");
    test_support::write_file(victim, "settings");
    fs::create_directories(cached.parent_path());
    // The download writes to the target's name plus ".part" first. Following this link would
    // overwrite the settings file it points to, so the download has to fail instead.
    fs::create_symlink(victim, cached.string() + ".part");
    EXPECT_FALSE(downloader.download_file("scripts/apps.toml", cached.string(), 60s, body_limit));
    EXPECT_EQ(test_support::read_file(victim), "settings");
}

TEST_F(Download, AParentThatCannotBeMadeFails) {
    // A regular file where a folder is needed makes creating the parent fail.
    test_support::write_file(test_support::in_root("/dev/shm/blocker"), "a file");
    auto local = test_support::in_root("/dev/shm/blocker/apps.toml");
    EXPECT_FALSE(downloader.download_file("scripts/apps.toml", local.string(), 60s, body_limit));
    EXPECT_NE(logger->text().find("failed to create dir: "), std::string::npos) << logger->text();
    // The folder is made before the connection, so this failure costs no request.
    EXPECT_TRUE(repository.requests().empty());
}

}  // namespace
