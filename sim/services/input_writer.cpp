// One input device's writer for the run (sim/lib/input.sh): it holds the device's FIFO open and writes a
// whole gesture itself, timed by its own clock, so a tap held 100 ms stays 100 ms however busy the machine
// is (a process started for each event could be held back for longer than a long press takes).
//   vormand_sim_input_writer DEVICE_FIFO COMMAND_FIFO DONE_FILE
// Each line on COMMAND_FIFO is one gesture: an id, then words in order:
//   TYPE:CODE:VALUE   an event of the next report
//   /                 ends the report (EV_SYN) and writes it
//   +MS               holds MS milliseconds after the report written last
// Once the gesture is written, DONE_FILE holds the id, followed by " unread" when no program read the
// device. Prints a line once it takes commands; runs until SIGTERM or SIGINT.
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "event_fifo.h"
#include "service_support.h"

namespace {

using Clock = std::chrono::steady_clock;

std::optional<EventFifo::Event> event_of(const std::string& word) {
    unsigned type = 0;
    unsigned code = 0;
    long value = 0;
    char end = 0;
    if (std::sscanf(word.c_str(), "%u:%u:%ld%c", &type, &code, &value, &end) != 3) return std::nullopt;
    return EventFifo::Event{static_cast<uint16_t>(type), static_cast<uint16_t>(code),
                            static_cast<int32_t>(value)};
}

// Writes one gesture; answers the text for DONE_FILE.
std::string play(EventFifo& device, const std::string& line) {
    std::istringstream words(line);
    std::string id;
    words >> id;
    std::vector<EventFifo::Event> report;
    bool read = true;
    auto last_report = Clock::now();
    for (std::string word; words >> word;) {
        if (word == "/") {
            read = device.send(report) && read;
            last_report = Clock::now();
            report.clear();
        } else if (word.starts_with('+')) {
            std::this_thread::sleep_until(last_report +
                                          std::chrono::milliseconds(std::atol(word.c_str() + 1)));
        } else if (const auto event = event_of(word)) {
            report.push_back(*event);
        } else {
            std::fprintf(stderr, "input writer: '%s' is no event\n", word.c_str());
        }
    }
    return read ? id : id + " unread";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vormand_sim_input_writer DEVICE_FIFO COMMAND_FIFO DONE_FILE\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t stops = sim_service::block_stop_signals();
    const int stop = signalfd(-1, &stops, SFD_CLOEXEC);
    // Opened for reading and writing, the command FIFO never reads as ended while no sender is there.
    if (mkfifo(argv[2], 0600) != 0 && errno != EEXIST) {
        std::perror("input writer: mkfifo");
        return 1;
    }
    const int commands = open(argv[2], O_RDWR | O_CLOEXEC);
    if (stop < 0 || commands < 0) {
        std::perror("input writer");
        return 1;
    }
    EventFifo device(argv[1]);
    std::printf("input writer: %s\n", argv[1]);
    std::fflush(stdout);
    std::string pending;
    for (;;) {
        pollfd watched[2] = {{commands, POLLIN, 0}, {stop, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents != 0) break;
        char bytes[4096];
        const ssize_t got = read(commands, bytes, sizeof bytes);
        if (got <= 0) continue;
        pending.append(bytes, static_cast<size_t>(got));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty()) sim_service::replace_file(argv[3], play(device, line) + "\n");
        }
    }
    close(commands);
    return 0;
}
