/*
 * Starts the appliance script as a child process and lets a test type to it, read its output, find
 * its programs and end it. The constructor prepares the environment, descriptors and signal state,
 * then spawns the script directly, in a sandbox of its own, or through an interactive shell on a
 * pseudo-terminal. Output lands in one file, written by the child itself or by a copier thread
 * reading the terminal, and the waiting methods poll that file. `pid_` is positive only while
 * there is a child to signal and reap; stop() and the destructor set it back to -1.
 */
#include "simulator_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "test_support/eventually.h"
#include "test_support/sandbox.h"

extern char** environ;

SimulatorRun::SimulatorRun(const std::string& edition, Start start)
    : out_(test_support::root() / "out"), output_(test_support::root() / "run.out") {
    // These settings go into the test's own environment, so they must be made before `environ` is
    // copied below, and they stay set after the run.
    setenv("VORMAND_SIM_EDITION", edition.c_str(), 1);
    std::filesystem::create_directories(out_);
    setenv("VORMAND_SIM_OUT", out_.c_str(), 1);
    setenv("VORMAND_SIM_SHOTS", "1", 1);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    std::string input = "/dev/null";
    const bool shell = start == Start::typed_in_a_shell;
    if (start == Start::here_on_a_terminal || shell) {
        // A session of its own whose controlling terminal is the pseudo-terminal opened first.
        terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The other end can be opened only once it is granted and unlocked. If a step fails, input
        // stays /dev/null.
        if (terminal_ >= 0 && grantpt(terminal_) == 0 && unlockpt(terminal_) == 0) input = ptsname(terminal_);
        // The new session has no terminal yet, so the one opened as standard input below becomes
        // its controlling terminal. It also makes the child a group leader, as kill_all() needs.
        short flags = POSIX_SPAWN_SETSID;
        if (shell) {
            // As a terminal's shell starts, whatever started this test: else an ignored or blocked SIGTTOU
            // would hide a run that lost the terminal.
            sigset_t signals;
            // One set serves twice: empty, it is the child's signal mask; filled afterwards, it
            // names the signals put back to their default action.
            sigemptyset(&signals);
            posix_spawnattr_setsigmask(&attributes, &signals);
            for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU})
                sigaddset(&signals, signal);
            posix_spawnattr_setsigdefault(&attributes, &signals);
            flags |= POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        }
        posix_spawnattr_setflags(&attributes, flags);
    } else {
        // With no group named, the child leads a new group whose number is its pid, so a signal to
        // `-pid_` reaches the group and not the test.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    }
    // Opened for writing too, since the shell's standard output is a duplicate of this descriptor.
    // The file actions run in the order they are added, so standard error must follow standard
    // output.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input.c_str(), O_RDWR, 0);
    std::ofstream copy;
    if (shell) {
        posix_spawn_file_actions_adddup2(&files, STDIN_FILENO, STDOUT_FILENO);
        copy.open(output_, std::ios::binary | std::ios::trunc);
    } else {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words = {std::string(VORMAND_SOURCE_DIR) + "/sim/run-appliance.sh",
                                      VORMAND_BUILD_DIR};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    if (start == Start::own_sandbox || shell) {
        words.insert(words.begin(), std::string(VORMAND_SOURCE_DIR) + "/tests/sandbox/vormand-sandbox");
        // A sandbox of its own below this one's, which keeps what this one keeps, the build tree it runs and
        // the output folder where this test sees it.
        std::erase_if(environment, [](const std::string& entry) {
            return entry.starts_with("VORMAND_SANDBOX_STAGE=") || entry.starts_with("VORMAND_SANDBOX_KEEP=");
        });
        // Read from the test's own environment, as the entry has just been taken out of the copy.
        // With nothing kept before, the value starts with a colon, followed by the build tree and
        // the output folder.
        const char* kept = std::getenv("VORMAND_SANDBOX_KEEP");
        environment.push_back("VORMAND_SANDBOX_KEEP=" + std::string(kept != nullptr ? kept : "") + ":" +
                              VORMAND_BUILD_DIR + ":" + out_.string());
    }
    std::string command;
    if (shell) {
        // The end of scripts/run.sh as a job of the shell (its build step would rebuild the tree under test):
        // the sandbox ignores a Ctrl-C, the run takes it.
        command = "( trap '' INT; exec " + words[0] + " env --default-signal=INT";
        // The sandbox, `words[0]`, already stands after `exec`, so the loop starts at the script.
        // The closing carriage return is the Enter key that makes the shell run the line.
        for (size_t i = 1; i < words.size(); ++i) command += " " + words[i];
        command += " )\r";
        words = {"/bin/bash", "--norc", "--noprofile", "-i"};
        // No history file in this machine's home.
        std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("HISTFILE="); });
        environment.push_back("HISTFILE=");
    }
    // These arrays point into the strings of `words` and `environment`, so neither may change
    // until the spawn is done.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // posix_spawn returns an error number on failure; -1 then keeps the other methods from
    // signalling or waiting for a child that never was.
    if (posix_spawn(&pid_, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (shell && pid_ > 0) {
        // Read all along: a terminal nobody reads holds its writers once its buffer is full.
        copier_ = std::jthread([this, file = std::move(copy)](const std::stop_token& stop) mutable {
            char bytes[4096];
            while (!stop.stop_requested()) {
                pollfd ready{terminal_, POLLIN, 0};
                // The 100 ms limit lets the thread notice a stop request while the terminal is
                // silent.
                if (poll(&ready, 1, 100) <= 0) continue;
                const ssize_t count = read(terminal_, bytes, sizeof bytes);
                // On Linux the read fails once the last process holding the terminal's other end
                // has closed it, which ends the copying.
                if (count <= 0) return;
                file.write(bytes, count);
                // Flushed after each read, so that a test polling the file sees the text at once.
                file.flush();
            }
        });
        type(command);
    }
}

SimulatorRun::~SimulatorRun() {
    if (pid_ > 0) {
        kill_all();
        pid_ = -1;
    }
    // The copier must have ended before the terminal is closed, or it could poll a descriptor
    // number that is closed or already in use for something else.
    if (copier_.joinable()) {
        copier_.request_stop();
        copier_.join();
    }
    if (terminal_ >= 0) close(terminal_);
}

bool SimulatorRun::type(const std::string& keys) const {
    return terminal_ >= 0 && write(terminal_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

std::string SimulatorRun::output() const {
    return test_support::read_file(output_);
}

pid_t SimulatorRun::lumeno() const {
    const std::string log = output();
    // A restart's line takes precedence over the first start's, and rfind takes the latest of
    // each, so after several restarts the newest pid is returned. -1 means that neither was
    // printed yet.
    for (const std::string mark : {"lumeno started again: ", ", lumeno "}) {
        const auto at = log.rfind(mark);
        if (at != std::string::npos) return static_cast<pid_t>(std::atol(log.c_str() + at + mark.size()));
    }
    return -1;
}

bool SimulatorRun::wait_for(const std::function<bool()>& test, std::chrono::milliseconds longest) {
    const auto until = std::chrono::steady_clock::now() + longest;
    while (!test()) {
        // Tested once more at the deadline, so a condition that came true during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() >= until) return test();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool SimulatorRun::wait_for_output(const std::string& text, std::chrono::milliseconds longest) const {
    return wait_for_text(output_, text, longest);
}

bool SimulatorRun::wait_for_text(const std::filesystem::path& file, const std::string& text,
                                 std::chrono::milliseconds longest) {
    return wait_for([&] { return test_support::read_file(file).find(text) != std::string::npos; }, longest);
}

std::size_t SimulatorRun::ui_loop_steps() {
    const std::string steps = test_support::read_file(test_support::root() / "sim/ui-loop");
    return static_cast<std::size_t>(std::count(steps.begin(), steps.end(), '\n'));
}

// True says only that the child ended within 20 seconds of the signal, not with which status.
// Otherwise everything is killed and the answer is false, as it is when no child is left.
bool SimulatorRun::stop(int signal, bool whole_group) {
    if (pid_ <= 0) return false;
    kill(whole_group ? -pid_ : pid_, signal);
    int status = 0;
    const bool ended =
        wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(20));
    if (!ended) kill_all();
    // The child has been reaped either way, and its pid may be given to another process, so it
    // must not be signalled again.
    pid_ = -1;
    return ended;
}

void SimulatorRun::kill_all() {
    // Each program has a process group of its own: found while the script still holds them as its children.
    const std::vector<pid_t> programs = processes("");
    kill(-pid_, SIGKILL);
    // The group's signal misses programs in groups of their own, so each is killed by pid. Once
    // the script is dead they get another parent, and processes() could no longer trace them to
    // it.
    for (const pid_t pid : programs) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
}

namespace {

pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold blanks and parentheses: the fields follow its last ')'.
    const auto end = line.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(line.substr(end + 1));
    char state = 0;
    pid_t parent = -1;
    // For "42 (a) b) S 7" the text after the last parenthesis is " S 7", which gives the parent 7.
    fields >> state >> parent;
    return parent;
}

std::string program_of(pid_t pid) {
    const std::string command = test_support::read_file("/proc/" + std::to_string(pid) + "/cmdline");
    // The arguments are separated by null bytes, so the cut leaves the first one, and its folder
    // is dropped: "/usr/bin/lumeno" becomes "lumeno".
    return std::filesystem::path(command.substr(0, command.find('\0'))).filename().string();
}

}  // namespace

std::vector<pid_t> SimulatorRun::processes(const std::string& program) const {
    std::vector<pid_t> found;
    if (pid_ <= 0) return found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (pid == pid_ || (!program.empty() && program_of(pid) != program)) continue;
        // Climbs from parent to parent: with the child at 100, a process 130 below 120 below 100
        // is found. The climb ends without a match at pid 1 or below, which includes the -1 of a
        // process that ended meanwhile.
        pid_t above = parent_of(pid);
        while (above > 1 && above != pid_) above = parent_of(above);
        if (above == pid_) found.push_back(pid);
    }
    return found;
}

pid_t SimulatorRun::only_process(const std::string& program) const {
    pid_t pid = -1;
    test_support::eventually([&] {
        const auto found = processes(program);
        // None and several both count as not yet, so a program that briefly shows twice, as
        // between a fork and its exec, is asked for again.
        pid = found.size() == 1 ? found[0] : -1;
        return pid > 0;
    });
    return pid;
}

// The commands are placed between single quotes for the outer shell, so they must hold none
// themselves. Errors are returned along with the output, and the exit status is dropped.
std::string run_input_helpers(const std::string& commands) {
    const std::string script = "source " + std::string(VORMAND_SOURCE_DIR) + "/sim/lib/input.sh; " + commands;
    std::string text;
    if (FILE* out = popen(("bash -c '" + script + "' 2>&1").c_str(), "r")) {
        char bytes[256];
        while (std::fgets(bytes, sizeof bytes, out) != nullptr) text += bytes;
        pclose(out);
    }
    return text;
}
