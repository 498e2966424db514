/*
 * Keeps frame memory in one POSIX shared-memory object that several processes open: a header with
 * pools, blocks and channels, then the block area, addressed from kPhysBase. attach() creates or
 * joins the object and hands back the owner of its descriptor and header mapping; map() and
 * unmap() then give windows into the block area. The pool, block and channel tables are guarded by
 * a process-shared mutex, while signal_frame() and wait_frame() work on a futex word without it.
 * Block and signal methods expect that mutex to be held; covers() and map() take it themselves and
 * must be called without it.
 */
#include "media_bus.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "ax_pool_type.h"

namespace ax_sim {
namespace {

constexpr uint32_t kRecordTag = 0x41585346;  // marks records filled by this library

// Process-shared lets the processes that map the header use the one mutex; robust makes the next
// locker get EOWNERDEAD instead of hanging when a holder has died.
bool init_lock(pthread_mutex_t& lock) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutex_init(&lock, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

bus::Header* map_header(int fd) {
    void* address = mmap(nullptr, bus::kHeaderBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : static_cast<bus::Header*>(address);
}

std::expected<bus::Header*, int> create_header(int fd) {
    if (ftruncate(fd, static_cast<off_t>(bus::kHeaderBytes)) != 0) return std::unexpected(errno);
    bus::Header* header = map_header(fd);
    if (header == nullptr) return std::unexpected(errno);
    // ftruncate() zero-fills a new object, so only fields with a non-zero start are written.
    header->magic = bus::kMagic;
    header->version = bus::kVersion;
    header->next_pool_id = 1;
    for (auto& group : header->channels) {
        for (auto& channel : group) channel.ready_block = -1;
    }
    if (!init_lock(header->lock)) {
        munmap(header, bus::kHeaderBytes);
        return std::unexpected(EPROTO);
    }
    // Published last: the release store pairs with the acquire load in open_header(), so whoever
    // sees 1 also sees the fields and mutex set up above.
    header->ready.store(1, std::memory_order_release);
    return header;
}

// The creator may still be setting the object up.
std::expected<bus::Header*, int> open_header(int fd) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (;;) {
        struct stat st {};
        if (fstat(fd, &st) != 0) return std::unexpected(errno);
        // Touching a mapping beyond the end of the object raises SIGBUS, so the size must be there
        // before the header is read.
        if (static_cast<uint64_t>(st.st_size) >= bus::kHeaderBytes) break;
        if (std::chrono::steady_clock::now() > give_up) return std::unexpected(EPROTO);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bus::Header* header = map_header(fd);
    if (header == nullptr) return std::unexpected(errno);
    while (header->ready.load(std::memory_order_acquire) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            munmap(header, bus::kHeaderBytes);
            return std::unexpected(EPROTO);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (header->magic != bus::kMagic || header->version != bus::kVersion) {
        munmap(header, bus::kHeaderBytes);
        return std::unexpected(EPROTO);
    }
    return header;
}

bool alive(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::expected<std::shared_ptr<MediaBus>, int> MediaBus::attach(const std::string& name) {
    // An object left by a build of another layout, or by a creator that died half-way, is replaced once.
    for (int attempt = 0;; ++attempt) {
        // Only processes of the same user share the bus.
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        std::expected<bus::Header*, int> header = std::unexpected(0);
        if (fd >= 0) {
            header = create_header(fd);
            if (!header) shm_unlink(name.c_str());
        } else if (errno == EEXIST) {
            fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
            if (fd < 0) return std::unexpected(errno);
            header = open_header(fd);
        } else {
            return std::unexpected(errno);
        }
        if (header) return std::shared_ptr<MediaBus>(new MediaBus(fd, *header));
        close(fd);
        // EPROTO comes from a header that cannot be used; unlinking the name lets the next pass
        // create a new object. Other errors, or a second EPROTO, go to the caller.
        if (header.error() != EPROTO || attempt > 0) return std::unexpected(header.error());
        shm_unlink(name.c_str());
    }
}

MediaBus::MediaBus(int fd, bus::Header* header) : fd_(fd), header_(header) {}

MediaBus::~MediaBus() {
    munmap(header_, bus::kHeaderBytes);
    close(fd_);
}

MediaBus::Lock::Lock(bus::Header& header) : header_(header) {
    // EOWNERDEAD still grants the lock. Unlocking without marking it consistent would make later
    // locks fail with ENOTRECOVERABLE.
    if (pthread_mutex_lock(&header_.lock) == EOWNERDEAD) pthread_mutex_consistent(&header_.lock);
}

MediaBus::Lock::~Lock() {
    pthread_mutex_unlock(&header_.lock);
}

bool MediaBus::reserve(uint64_t data_bytes) {
    if (data_bytes > bus::kMaxDataBytes) return false;
    // Checking the size and growing must be one step among this process's threads: one with an
    // outdated size could otherwise truncate a larger object back.
    std::lock_guard guard(grow_lock_);
    struct stat st {};
    if (fstat(fd_, &st) != 0) return false;
    uint64_t wanted = bus::kHeaderBytes + data_bytes;
    if (static_cast<uint64_t>(st.st_size) >= wanted) return true;
    return ftruncate(fd_, static_cast<off_t>(wanted)) == 0;
}

bool MediaBus::covers(uint64_t phys, uint64_t size) {
    uint64_t data_bytes = 0;
    {
        auto guard = lock();
        data_bytes = header_->data_bytes;
    }
    // Subtracting instead of adding phys and size keeps a huge size from wrapping. With 8192 bytes
    // in use and phys 4096 above the base, size 4096 passes and 4097 fails.
    return size > 0 && phys >= bus::kPhysBase && phys - bus::kPhysBase <= data_bytes &&
           size <= data_bytes - (phys - bus::kPhysBase);
}

void* MediaBus::map(uint64_t phys, uint64_t size) {
    if (!covers(phys, size)) return nullptr;
    uint64_t offset = phys - bus::kPhysBase;
    uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // mmap() takes page-aligned offsets only. With 4096-byte pages, offset 5000 gives start 4096,
    // 904 more bytes of length, and a result 904 bytes into the mapping.
    uint64_t start = offset / page * page;
    uint64_t length = size + (offset - start);
    // Populated at once, as a driver maps a frame's memory: one call instead of a fault for each page.
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_,
                         static_cast<off_t>(bus::kHeaderBytes + start));
    if (address == MAP_FAILED) return nullptr;
    return static_cast<uint8_t*>(address) + (offset - start);
}

void MediaBus::unmap(void* address, uint64_t size) {
    auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto at = reinterpret_cast<uintptr_t>(address);
    // Undoes the rounding in map(), so it needs the address map() returned and the same size.
    uintptr_t start = at / page * page;
    munmap(reinterpret_cast<void*>(start), size + (at - start));
}

void MediaBus::signal_frame() {
    // Counted up before the wake, so a process about to sleep on the old value finds it changed
    // and returns at once.
    header_->frame_event.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&header_->frame_event), FUTEX_WAKE, INT32_MAX, nullptr,
            nullptr, 0);
}

void MediaBus::wait_frame(uint32_t seen, int timeout_ms) {
    // 1500 ms becomes 1 s and 500000000 ns; a negative time-out passes null and sets no limit. The
    // wait can also end early, so callers check their condition again.
    timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&header_->frame_event), FUTEX_WAIT, seen,
            timeout_ms < 0 ? nullptr : &limit, nullptr, 0);
}

bool MediaBus::signal_cut() {
    if (header_->no_signal_by != 0 && !alive(header_->no_signal_by)) header_->no_signal_by = 0;
    return header_->no_signal_by != 0;
}

void MediaBus::cut_signal(bool cut) {
    header_->no_signal_by = cut ? getpid() : 0;
}

int MediaBus::find_free_block(uint32_t pool, uint64_t min_size) {
    for (uint32_t p = 0; p < header_->pool_count; ++p) {
        const bus::Pool& candidate = header_->pools[p];
        // A named pool is matched by id alone, without looking at min_size. Otherwise the first
        // fitting common pool with a free block wins, not the tightest fit.
        bool wanted = pool == AX_INVALID_POOLID ? candidate.common != 0 && candidate.block_size >= min_size
                                                : candidate.id == pool;
        if (!wanted) continue;
        for (uint32_t b = candidate.first_block; b < candidate.first_block + candidate.block_count; ++b) {
            if (header_->blocks[b].state == bus::BlockState::free) return static_cast<int>(b);
        }
    }
    return -1;
}

void MediaBus::describe_held(int index, AX_VIDEO_FRAME_T& frame) {
    const bus::Block& block = header_->blocks[index];
    frame.u64PhyAddr[0] = bus::kPhysBase + block.offset;
    frame.u64SeqNum = block.seq;
    // Stored plus one, so a zeroed record does not point at block 0; release() turns its 0 into
    // 4294967295, which fails the range check.
    frame.u32PrivateData[0] = static_cast<uint32_t>(index) + 1;
    frame.u32PrivateData[1] = block.generation;
    frame.u32PrivateData[2] = kRecordTag;
}

std::optional<MediaBus::Extent> MediaBus::release(const AX_VIDEO_FRAME_T& frame) {
    if (frame.u32PrivateData[2] != kRecordTag) return std::nullopt;
    uint32_t index = frame.u32PrivateData[0] - 1;
    if (index >= header_->block_count) return std::nullopt;
    bus::Block& block = header_->blocks[index];
    // The generation rejects records from before reset_pools(), and the state rejects a second
    // release while the block is free.
    if (block.generation != frame.u32PrivateData[1] || block.state != bus::BlockState::held ||
        bus::kPhysBase + block.offset != frame.u64PhyAddr[0]) {
        return std::nullopt;
    }
    block.state = bus::BlockState::free;
    block.holder = 0;
    return Extent{bus::kPhysBase + block.offset, block.size};
}

bool MediaBus::blocks_in_use() {
    bool in_use = false;
    for (uint32_t b = 0; b < header_->block_count; ++b) {
        bus::Block& block = header_->blocks[b];
        if (block.state != bus::BlockState::held && block.state != bus::BlockState::filling) continue;
        if (alive(block.holder)) {
            // No early return: the remaining blocks must still be searched for holders that have
            // ended.
            in_use = true;
        } else {
            block.state = bus::BlockState::free;
            block.holder = 0;
        }
    }
    return in_use;
}

void MediaBus::reset_pools() {
    // Outdates frame records handed out earlier. next_pool_id is left alone, so a new pool does
    // not start again at the ids of the removed ones.
    header_->generation += 1;
    header_->pools_initialised = 0;
    header_->pool_count = 0;
    header_->block_count = 0;
    header_->data_bytes = 0;
    std::memset(header_->pools, 0, sizeof(header_->pools));
    std::memset(header_->blocks, 0, sizeof(header_->blocks));
    for (auto& group : header_->channels) {
        for (auto& channel : group) channel.ready_block = -1;
    }
}

}  // namespace ax_sim
