/*
 * Keeps one video frame record in a named shared-memory object, whose bytes outlive the process
 * that wrote them. init opens or creates the object, brings it to record_size and maps it, and
 * hands descriptor and mapping to the members only after every step has succeeded. reset unmaps
 * and closes but leaves the object itself in place, so a later process finds the record again
 * under the same name.
 */
#include "axbuf/axframe_buf.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "tools/rollback_stack.h"

namespace {

// Only successive runs of lumeno itself use the record, and it decides which frame gets released.
constexpr mode_t object_mode = 0600;

std::string failure(const std::string& name, const char* step) {
    return fmt::format("shm<{}> {} failed:{}", name, step, std::strerror(errno));
}

}  // namespace

AXFrameBuf::AXFrameBuf(std::string name) : name_(std::move(name)) {}

AXFrameBuf::~AXFrameBuf() {
    reset();
}

AXFrameBuf::AXFrameBuf(AXFrameBuf&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      map_(std::exchange(other.map_, nullptr)) {}

// The mapping already held goes first, since overwriting the members would leak it. The source is
// left with -1 and null, which its own reset skips.
AXFrameBuf& AXFrameBuf::operator=(AXFrameBuf&& other) noexcept {
    if (this != &other) {
        reset();
        name_ = std::move(other.name_);
        fd_ = std::exchange(other.fd_, -1);
        map_ = std::exchange(other.map_, nullptr);
    }
    return *this;
}

void AXFrameBuf::reset() {
    if (map_ != nullptr) munmap(map_, record_size);
    map_ = nullptr;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

Result<void, std::string> AXFrameBuf::init() {
    if (name_.empty()) return std::unexpected(fmt::format("shm<{}> create failed: name empty", name_));
    reset();

    bool fresh = false;
    int fd = shm_open(name_.c_str(), O_RDWR, object_mode);
    if (fd < 0 && errno != ENOENT) return std::unexpected(failure(name_, "open"));
    if (fd < 0) {
        fd = shm_open(name_.c_str(), O_CREAT | O_RDWR, object_mode);
        if (fd < 0) return std::unexpected(failure(name_, "create"));
        fresh = true;
    }
    RollbackStack undo([fd] { close(fd); });

    struct stat info {};
    if (fstat(fd, &info) != 0) return std::unexpected(failure(name_, "stat"));
    // A crash between creating and sizing leaves a short object; mapping it whole would fault on access.
    auto size = static_cast<std::size_t>(info.st_size);
    if (size != record_size) {
        if (ftruncate(fd, static_cast<off_t>(record_size)) != 0)
            return std::unexpected(failure(name_, "ftruncate"));
        // A short object counts as new, so its old bytes are cleared below: one of 100 bytes grows
        // to record_size and is zeroed. A longer one is cut and keeps its leading bytes.
        fresh = fresh || size < record_size;
    }
    if (!fresh && (info.st_mode & 07777) != object_mode && fchmod(fd, object_mode) != 0)
        return std::unexpected(failure(name_, "chmod"));

    void* map = mmap(nullptr, record_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return std::unexpected(failure(name_, "mmap"));
    if (fresh) std::memset(map, 0, record_size);

    // Nothing after this can fail, so the members take over. Without the dismissal the descriptor
    // would be closed on return while fd_ still held its number.
    undo.dismiss();
    fd_ = fd;
    map_ = static_cast<AX_VIDEO_FRAME_T*>(map);
    return {};
}
