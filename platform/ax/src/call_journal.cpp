/*
 * Turns each call into a deque entry, a text line in a file, or both, as the constructor's
 * arguments choose. Reading and clearing touch only the deque, not the file.
 */
#include "call_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace ax_sim {

CallJournal::CallJournal(std::string file, bool keep) : file_(std::move(file)), keep_(keep) {}

void CallJournal::add(std::string_view name, std::span<const int64_t> args, std::span<const uint8_t> record,
                      int32_t result) {
    if (keep_) {
        // Makes room first, so the deque never exceeds kKept entries and loses the oldest.
        if (entries_.size() == kKept) entries_.pop_front();
        entries_.push_back(
            Call{std::string(name), {args.begin(), args.end()}, {record.begin(), record.end()}, result});
    }
    if (file_.empty()) return;
    std::string line(name);
    for (int64_t arg : args) line += fmt::format(" {}", arg);
    if (!record.empty()) line += ' ';
    for (uint8_t byte : record) line += fmt::format("{:02x}", byte);
    // The cast prints a negative error code as its bit pattern, such as 0x80030007.
    line += fmt::format(" = 0x{:X}\n", static_cast<uint32_t>(result));
    int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // A file that cannot be opened costs only this line.
    if (fd < 0) return;
    // One write per line, so lines of several processes never mix.
    [[maybe_unused]] ssize_t written = write(fd, line.data(), line.size());
    close(fd);
}

std::vector<Call> CallJournal::entries() const {
    return {entries_.begin(), entries_.end()};
}

void CallJournal::clear() {
    entries_.clear();
}

}  // namespace ax_sim
