#include "tools/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tools/rollback_stack.h"

namespace tools {
namespace {

std::string temporary_path(const char* path) {
    return std::string(path) + ".tmp";
}

}  // namespace

void remove_temporary(const char* path) {
    ::unlink(temporary_path(path).c_str());
}

int safe_write_atomic(const char* path, const char* data, unsigned long size, mode_t mode) {
    std::string target(path);
    std::string tmp = temporary_path(path);
    // Made afresh, never opened as found: whatever lies at the name (a leftover, a link, a FIFO that
    // would block the open) is removed first, and a name someone else put back in the meantime fails.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_DSYNC | O_CLOEXEC,
                    mode);
    if (fd < 0) return -1;

    bool open_fd = true;
    RollbackStack undo([&] {
        if (open_fd) ::close(fd);
    });
    undo.push([&] { ::unlink(tmp.c_str()); });

    // The creation mode went through the umask.
    if (::fchmod(fd, mode) != 0) return -1;
    ssize_t written = ::write(fd, data, size);
    if (written < 0 || static_cast<unsigned long>(written) != size) return -1;
    if (::fsync(fd) != 0) return -1;
    open_fd = false;
    if (::close(fd) != 0) return -1;
    if (::rename(tmp.c_str(), target.c_str()) != 0) return -1;
    undo.dismiss();

    auto slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return 0;
}

bool write_new_file(const std::string& path, std::string_view data, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    ssize_t written = ::write(fd, data.data(), data.size());
    bool whole = written >= 0 && static_cast<size_t>(written) == data.size();
    int error = whole ? 0 : (written < 0 ? errno : ENOSPC);
    if (::close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole) {
        ::unlink(path.c_str());
        errno = error;
    }
    return whole;
}

}  // namespace tools
