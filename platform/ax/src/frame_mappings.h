#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media_bus.h"

namespace ax_sim {

// The frame memory that AX_SYS_Mmap lent to this process. With the guard on, a mapping given back, or
// one whose block was released, is made inaccessible at once, so a reader that touches a frame after
// either faults (two mprotect calls a frame: about half of a frame's cost, so only where it proves
// something). Its address range stays reserved: a stale pointer never lands in another mapping, and the
// next AX_SYS_Mmap of the same range takes it again instead of paying for a new mapping and its page
// faults (a frame reader maps the same few blocks 30 times a second).
class FrameMappings {
  public:
    explicit FrameMappings(bool guard) : guard_(guard) {}
    FrameMappings(const FrameMappings&) = delete;
    FrameMappings& operator=(const FrameMappings&) = delete;
    ~FrameMappings();

    // The size bytes at phys, readable and writable; null when they cannot be mapped.
    void* lend(MediaBus& bus, uint64_t phys, uint32_t size);
    // False for an address that lend() did not answer or that was given back already.
    bool give_back(void* address);
    // The block was released: every lent mapping that overlaps it becomes inaccessible.
    void revoke(const MediaBus::Extent& block);
    // Unmaps everything, lent or kept.
    void clear();

  private:
    enum class Use { lent, revoked, kept };
    struct Mapping {
        uint64_t phys;
        uint32_t size;
        void* address;
        Use use;
        uint64_t last_use;
    };
    static constexpr std::ptrdiff_t kKept = 16;
    void drop_oldest_kept();

    bool guard_;
    std::vector<Mapping> mappings_;
    uint64_t clock_ = 0;
};

}  // namespace ax_sim
