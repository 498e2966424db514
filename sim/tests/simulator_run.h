#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// One run of the simulated appliance (sim/run-appliance.sh) as a person starts it, in its own process
// group, its output kept in a file, its pictures and logs in the test's appliance root.
class SimulatorRun {
  public:
    // Started in this test's namespaces (with no terminal, or on one of its own, as in a person's shell), or
    // in a sandbox of its own, as scripts/run.sh starts it: by this test, or typed into an interactive shell
    // on a terminal of its own, whose job it is (the shell's output is the run's; its end is the shell's).
    enum class Start { here, here_on_a_terminal, own_sandbox, typed_in_a_shell };
    // "lcd" or "oled".
    explicit SimulatorRun(const std::string& edition, Start start = Start::here);
    ~SimulatorRun();
    SimulatorRun(const SimulatorRun&) = delete;
    SimulatorRun& operator=(const SimulatorRun&) = delete;

    bool started() const { return pid_ > 0; }
    // Where the run writes its pictures and logs.
    const std::filesystem::path& out() const { return out_; }
    // What the run printed so far.
    std::string output() const;
    // Types the keys on the run's terminal (Start::here_on_a_terminal, Start::typed_in_a_shell).
    bool type(const std::string& keys) const;
    // Waits until the test holds or the time is over; answers the test's last result.
    static bool wait_for(const std::function<bool()>& test, std::chrono::milliseconds longest);

    // The lumeno the run started last, or -1 before it started one.
    pid_t lumeno() const;
    // Waits until the run printed the text, or the file holds it.
    bool wait_for_output(const std::string& text, std::chrono::milliseconds longest) const;
    static bool wait_for_text(const std::filesystem::path& file, const std::string& text,
                              std::chrono::milliseconds longest);
    // The LCD UI loop's steps so far, as the device shims write them (a line each to ROOT/sim/ui-loop).
    static std::size_t ui_loop_steps();

    // Sends the signal to the script alone, or as Ctrl-C does to its whole process group, and waits for it
    // to end; false when it did not end in time (it is then killed).
    bool stop(int signal, bool whole_group = false);

    // The run's processes (the script's descendants) that run the program of that file name, e.g.
    // "lumeno" or "dbus-daemon" (all of them for ""): the only ones a test may signal.
    std::vector<pid_t> processes(const std::string& program) const;
    // The program's one process in the run, or -1. A child it forks bears its name until the child's exec,
    // so this waits until one process alone does.
    pid_t only_process(const std::string& program) const;

  private:
    // Kills the script and every program it started, and reaps the script.
    void kill_all();

    pid_t pid_ = -1;
    int terminal_ = -1;
    // Copies what the shell prints on its terminal into the output file.
    std::jthread copier_;
    std::filesystem::path out_;
    std::filesystem::path output_;
};

// What a shell prints that sourced the run's input helpers (sim/lib/input.sh) and ran the commands.
std::string run_input_helpers(const std::string& commands);
