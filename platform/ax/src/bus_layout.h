#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>

// The media bus: the one POSIX shared-memory object that every process of the media library maps. Its
// header holds the pools, the blocks and the published channels; the block memory follows it. A block's
// physical address is kPhysBase plus its offset in the block area.
namespace ax_sim::bus {

inline constexpr uint64_t kMagic = 0x5355424158524f56ULL;
inline constexpr uint32_t kVersion = 2;
inline constexpr uint64_t kPhysBase = 0x100000000ULL;
inline constexpr uint64_t kHeaderBytes = 1 << 20;
inline constexpr uint64_t kBlockAlign = 1 << 16;
inline constexpr uint64_t kMaxDataBytes = 1ULL << 31;
inline constexpr uint32_t kMaxPools = 16;
inline constexpr uint32_t kMaxBlocks = 256;
inline constexpr uint32_t kMaxGroups = 8;
inline constexpr uint32_t kMaxChannels = 4;

enum class BlockState : uint32_t { free = 0, filling = 1, ready = 2, held = 3 };

struct Pool {
    uint32_t id;
    uint32_t first_block;
    uint32_t block_count;
    uint32_t common;
    uint64_t block_size;
    char name[32];
};

struct Block {
    uint32_t pool;
    BlockState state;
    int32_t holder;  // process id while held
    uint32_t generation;
    uint64_t offset;
    uint64_t size;
    uint64_t seq;
};

// An IVPS output channel as the consumers see it.
struct Channel {
    uint32_t enabled;
    int32_t owner;        // process that enabled it
    int32_t ready_block;  // the latest unconsumed frame, -1 when none
    uint32_t width;       // of the frames delivered
    uint32_t height;
    uint32_t stride;  // pixels
    uint32_t format;
    uint32_t reserved;
    uint64_t next_seq;
};

struct Header {
    uint64_t magic;
    uint32_t version;
    std::atomic<uint32_t> ready;
    pthread_mutex_t lock;  // process-shared and robust
    uint32_t generation;   // raised by every reset of the pool manager
    uint32_t pools_initialised;
    uint32_t pool_count;
    uint32_t block_count;
    uint32_t next_pool_id;
    int32_t no_signal_by;  // the process that cut the input signal, 0 while it is there
    uint64_t data_bytes;
    std::atomic<uint32_t> frame_event;  // futex word, raised by every published frame
    uint32_t reserved;
    uint64_t frames_published;
    uint64_t frames_dropped;
    Pool pools[kMaxPools];
    Block blocks[kMaxBlocks];
    Channel channels[kMaxGroups][kMaxChannels];
};

static_assert(sizeof(Header) <= kHeaderBytes);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

}  // namespace ax_sim::bus
