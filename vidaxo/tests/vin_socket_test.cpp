/*
 * Exercises open_vin_socket against real Unix sockets under the test root: a fresh start, a
 * leftover socket file, and paths that cannot be used. Success is an epoll descriptor in the
 * return value plus a listening descriptor stored in the data struct, and each test closes both
 * itself. A failure returns no value but still leaves a descriptor in the struct, which the test
 * also closes.
 */
#include "vidaxo/vin_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "captured_log.h"
#include "test_support/sandbox.h"
#include "vidaxo_process.h"

namespace {

namespace fs = std::filesystem;

// Leaves a socket file behind as a crashed run would: bound, then closed without unlinking.
void leave_stale_socket(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct is zeroed and one byte is held back, so the copied path stays null-terminated
    // even if cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Closing a bound Unix socket does not remove its file, which is what makes the path stale.
    close(fd);
}

TEST(VinSocket, ListensWithoutBlockingAndTheEpollInstanceSeesClients) {
    const std::string path = test_support::in_root("/run/kvm/vin_sock").string();
    CapturedLog log;
    vidaxo::_ax_vin_data_t data;
    auto epoll_fd = vidaxo::open_vin_socket(data, path, log.logger());
    ASSERT_TRUE(epoll_fd.has_value()) << log.text();
    int listen_fd = data.listen_fd.load();
    ASSERT_GE(listen_fd, 0);
    EXPECT_TRUE(fcntl(listen_fd, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fs::is_socket(path));
    // rfind with position 0 matches only at the start, so this checks the log's prefix.
    EXPECT_EQ(log.text().rfind("[debug] [", 0), 0u) << log.text();
    EXPECT_NE(log.text().find("] Socket listening on " + path + "\n"), std::string::npos) << log.text();

    EXPECT_TRUE(accepts_connections(path));
    epoll_event event{};
    // The client was never accepted through listen_fd, so its pending connection keeps the
    // listener readable.
    ASSERT_EQ(epoll_wait(*epoll_fd, &event, 1, 1000), 1);
    EXPECT_EQ(event.data.fd, listen_fd);
    EXPECT_TRUE(event.events & EPOLLIN);
    close(*epoll_fd);
    close(listen_fd);
}

TEST(VinSocket, AFileLeftByACrashedRunIsReplaced) {
    const std::string path = test_support::in_root("/run/kvm/vin_sock").string();
    leave_stale_socket(path);
    // Confirms that nothing is listening yet, so the later success must come from the new socket.
    ASSERT_FALSE(accepts_connections(path));
    CapturedLog log;
    vidaxo::_ax_vin_data_t data;
    auto epoll_fd = vidaxo::open_vin_socket(data, path, log.logger());
    ASSERT_TRUE(epoll_fd.has_value()) << log.text();
    EXPECT_TRUE(accepts_connections(path));
    close(*epoll_fd);
    close(data.listen_fd.load());
}

TEST(VinSocket, FailuresAreLoggedAndAnswerNothing) {
    const auto blocker = test_support::root() / "not-a-directory";
    test_support::write_file(blocker, "");
    const auto taken = test_support::root() / "run" / "taken";
    fs::create_directories(taken);
    // With a regular file as blocker, blocker/kvm cannot be created, while blocker/vin_sock has an
    // existing parent and fails only at bind. The 120-character name alone exceeds the 108 bytes
    // Linux gives sun_path.
    struct Case {
        std::string path;
        std::string line;
    } cases[] = {
        {(blocker / "kvm" / "vin_sock").string(),
         "Failed to create socket directory: " + (blocker / "kvm").string()},
        {(blocker / "vin_sock").string(), "Failed to bind socket: Not a directory"},
        {taken.string(), "Failed to bind socket: Address already in use"},
        {test_support::root().string() + "/" + std::string(120, 'x'),
         "Failed to bind socket: File name too long"},
    };
    for (const auto& c : cases) {
        CapturedLog log;
        vidaxo::_ax_vin_data_t data;
        EXPECT_FALSE(vidaxo::open_vin_socket(data, c.path, log.logger()).has_value()) << c.path;
        EXPECT_EQ(log.text().rfind("[error] [", 0), 0u) << log.text();
        EXPECT_NE(log.text().find("] " + c.line + "\n"), std::string::npos) << log.text();
        EXPECT_GE(data.listen_fd.load(), 0);
        close(data.listen_fd.load());
    }
}

}  // namespace
