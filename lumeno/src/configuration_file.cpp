/*
 * Makes sure a configuration file exists where possible and points the TOML parser at its path
 * whichever way that goes.
 */
#include "lumeno/configuration_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/default_config.h"
#include "tools/safe_write.h"
#include "tools/toml_file_parser.h"

namespace fs = std::filesystem;

void open_configuration_file(const std::string& path) {
    // A save that a crash cut short leaves its temporary file behind; the file itself is whole.
    tools::remove_temporary(path.c_str());
    std::error_code error;
    if (fs::exists(path, error)) {
        tools::TomlFileParser::set_path(path);
        return;
    }
    // A failure here is not checked, since the open below then fails too and reports the reason.
    fs::create_directories(fs::path(path).parent_path(), error);
    // O_EXCL refuses a file or link that appeared after the check above, so nothing existing is
    // overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        fmt::print(stderr, "cannot create {}: {}\n", path, std::strerror(errno));
        tools::TomlFileParser::set_path(path);
        return;
    }
    ::close(fd);
    tools::TomlFileParser::set_path(path);
    // Takes no path, so the parser's path has to be set first.
    tools::write_default_config();
}
