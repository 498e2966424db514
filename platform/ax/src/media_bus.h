#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ax_video_frame.h"
#include "bus_layout.h"

namespace ax_sim {

// This process's attachment to the media bus. Every access to the header goes through lock(); a
// process that died holding the lock leaves it to the next taker, which carries on.
class MediaBus {
  public:
    // Opens the bus object, creating and initialising it when it does not exist. Answers an errno value.
    static std::expected<std::shared_ptr<MediaBus>, int> attach(const std::string& name);

    MediaBus(const MediaBus&) = delete;
    MediaBus& operator=(const MediaBus&) = delete;
    ~MediaBus();

    // A range of the block area, by physical address.
    struct Extent {
        uint64_t phys;
        uint64_t size;
    };

    class Lock {
      public:
        explicit Lock(bus::Header& header);
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock();

      private:
        bus::Header& header_;
    };

    bus::Header& header() { return *header_; }
    Lock lock() { return Lock(*header_); }

    // Grows the block area to at least the size (the object never shrinks, so mappings stay valid).
    bool reserve(uint64_t data_bytes);

    // Whether the bytes lie in the block area in use.
    bool covers(uint64_t phys, uint64_t size);
    // Maps size bytes of the block area at a physical address; null when outside the area in use.
    void* map(uint64_t phys, uint64_t size);
    static void unmap(void* address, uint64_t size);

    // Wakes every process waiting for a frame.
    void signal_frame();
    // Waits until the frame event differs from seen or the time-out (ms) has passed.
    void wait_frame(uint32_t seen, int timeout_ms);

    // The input signal; the caller holds the lock. It stays cut while the process that cut it lives and
    // is attached, or until it is given back.
    bool signal_cut();
    void cut_signal(bool cut);

    // Block operations; the caller holds the lock.
    // A free block of the pool (any common pool of at least min_size when pool is AX_INVALID_POOLID).
    int find_free_block(uint32_t pool, uint64_t min_size);
    void describe_held(int index, AX_VIDEO_FRAME_T& frame);
    // Frees the block a frame record describes and answers where it lies; nothing for a record of no
    // held block.
    std::optional<Extent> release(const AX_VIDEO_FRAME_T& frame);
    // Whether a live process holds or fills a block; blocks of processes that have ended are freed.
    bool blocks_in_use();
    // Clears every pool and block and starts a new generation.
    void reset_pools();

  private:
    MediaBus(int fd, bus::Header* header);

    int fd_;
    bus::Header* header_;
    std::mutex grow_lock_;
};

}  // namespace ax_sim
