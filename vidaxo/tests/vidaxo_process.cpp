/*
 * Starts the program with posix_spawn, sends its standard output and error to two files under the
 * test root and follows it until it ends. status_ stays empty until wait_exit has reaped the
 * child; send and the destructor consult it, so that no signal goes to a process id that may
 * already belong to another process.
 */
#include "vidaxo_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "test_support/child_process.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"

VidaxoProcess::VidaxoProcess(const std::vector<std::string>& args, std::vector<std::string> env)
    : out_file_((test_support::root() / "vidaxo.out").string()),
      err_file_((test_support::root() / "vidaxo.err").string()) {
    std::vector<std::string> words{VIDAXO_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which must not change until the spawn is done.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    env = test_support::environment_with(std::move(env));
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file names are fixed, so a later process under the same root overwrites the output of an
    // earlier one.
    posix_spawn_file_actions_addopen(&actions, 1, out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself. Throwing here also means the destructor does
    // not run, so it never calls kill with a pid that was not set.
    if (rc != 0) throw std::runtime_error(std::string("cannot start vidaxo: ") + std::strerror(rc));
}

VidaxoProcess::~VidaxoProcess() {
    if (status_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void VidaxoProcess::send(int sig) const {
    if (!status_) kill(pid_, sig);
}

std::optional<int> VidaxoProcess::wait_exit(std::chrono::milliseconds timeout) {
    test_support::eventually(
        [this] {
            int status = 0;
            // With WNOHANG the result is 0 while the child runs, and polling goes on.
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            // An exit with 1 gives 1; an end by SIGKILL gives -9.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return true;
        },
        timeout);
    return status_;
}

std::string VidaxoProcess::out() const {
    return test_support::read_file(out_file_);
}

std::string VidaxoProcess::err() const {
    return test_support::read_file(err_file_);
}

bool accepts_connections(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The last byte stays zero from the initialisation, so the path is terminated even when it is
    // cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}
