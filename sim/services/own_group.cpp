// Runs a command in a process group of its own, keeping this process's id:
//   vormand_sim_own_group COMMAND [ARGUMENT...]
// The run's programs and helpers start through it, so a Ctrl-C on the run's terminal reaches only the
// script, which stops them in order. Unlike a shell's job control it never hands them the terminal, so the
// script stays in the terminal's foreground and can read its keys.
#include <unistd.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: vormand_sim_own_group COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    if (setpgid(0, 0) != 0) {
        std::perror("vormand_sim_own_group: setpgid");
        return 1;
    }
    // A shell without job control starts its background commands with these ignored; the programs take
    // them as they do started by the service manager.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    execvp(argv[1], argv + 1);
    std::perror("vormand_sim_own_group: exec");
    return 127;
}
