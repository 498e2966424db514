#include "lumeno/setup_handover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "tools/fixed_path.h"
#include "tools/process.h"
#include "tools/toml_file_parser.h"

namespace {

constexpr size_t kMaxLanguageBytes = 64;

bool blank_or_control(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isspace(u) || std::iscntrl(u);
}

std::string strip(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && blank_or_control(text[begin])) ++begin;
    while (end > begin && blank_or_control(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The start of the language file that the set-up program leaves in /tmp, where anyone may have put
// something else: only a regular file is read (never a FIFO that would block the start, nor through a
// symbolic link), and only its first kMaxLanguageBytes bytes. Nothing when there is no such file.
std::optional<std::string> read_language_file(const std::string& path, spdlog::logger& log) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) log.warn("setup lang {} cannot be opened: {}", path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[kMaxLanguageBytes];
        ssize_t got;
        do {
            got = read(fd, buffer, sizeof buffer);
        } while (got < 0 && errno == EINTR);
        if (got >= 0) text.emplace(buffer, static_cast<size_t>(got));
    } else {
        log.warn("setup lang {} is not a regular file", path);
    }
    close(fd);
    return text;
}

}  // namespace

void hand_over_setup(spdlog::logger& log) {
    bool setup = tools::TomlFileParser::get<bool>("ui.setup").value_or(true);
    log.debug("-- setup: {}", setup);
    auto program = tools::fixed_path("/usr/bin/lumeno_setup");
    std::error_code error;
    if (!setup || !std::filesystem::exists(program, error)) return;

    auto run = run_process(program, {""});
    if (!run) {
        log.warn("setup exec failed: {}", run.error());
        return;
    }
    auto text = read_language_file(tools::fixed_path("/tmp/lumeno_setup_lang"), log);
    if (!text) return;
    auto lang = strip(*text);
    log.debug("setup lang: {}", lang);
    tools::TomlFileParser::set<std::string>("i18n.lang", lang);
    tools::TomlFileParser::set<bool>("ui.setup", false);
}
