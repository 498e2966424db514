#include "tools/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/rollback_stack.h"

namespace tools {

int safe_write_atomic(const char* path, const char* data, unsigned long size, mode_t mode) {
    std::string target(path);
    std::string tmp = target + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_DSYNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return -1;

    bool open_fd = true;
    RollbackStack undo([&] {
        if (open_fd) ::close(fd);
    });
    undo.push([&] { ::unlink(tmp.c_str()); });

    // A temporary file left from an earlier run is taken over, but not one that someone else owns or that
    // has another name too: in a directory others may write (/tmp), either would hand them the content.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || info.st_nlink != 1) return -1;
    // Emptied only now that it is known to be ours; fchmod also resets the mode of a leftover.
    if (::ftruncate(fd, 0) != 0 || ::fchmod(fd, mode) != 0) return -1;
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

}  // namespace tools
