/*
 * Moves each mapping through a cycle: lend() marks it lent, revoke() may mark it revoked, and
 * give_back() turns either into kept, from where an equal request lends it again. Only kept
 * mappings are evicted, so an address a caller still holds stays mapped until clear(). The class
 * takes no lock of its own.
 */
#include "frame_mappings.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace ax_sim {
namespace {

// mprotect works on whole pages: the pages that hold the mapping's bytes.
void protect(void* address, uint32_t size, int protection) {
    auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto at = reinterpret_cast<uintptr_t>(address);
    uintptr_t start = at / page * page;
    // The length grows by the distance to the page start: with 4096-byte pages, 0x200 bytes at
    // 0x5100 become 0x300 bytes at 0x5000.
    mprotect(reinterpret_cast<void*>(start), size + (at - start), protection);
}

}  // namespace

FrameMappings::~FrameMappings() {
    clear();
}

void* FrameMappings::lend(MediaBus& bus, uint64_t phys, uint32_t size) {
    // Only an exact match that is not in use is taken again, so two loans of one range have
    // different addresses and are given back separately.
    auto kept = std::find_if(mappings_.begin(), mappings_.end(), [&](const Mapping& mapping) {
        return mapping.use == Use::kept && mapping.phys == phys && mapping.size == size;
    });
    if (kept != mappings_.end()) {
        if (guard_) protect(kept->address, size, PROT_READ | PROT_WRITE);
        kept->use = Use::lent;
        kept->last_use = ++clock_;
        return kept->address;
    }
    void* address = bus.map(phys, size);
    if (address == nullptr) return nullptr;
    mappings_.push_back({phys, size, address, Use::lent, ++clock_});
    return address;
}

bool FrameMappings::give_back(void* address) {
    auto lent = std::find_if(mappings_.begin(), mappings_.end(), [&](const Mapping& mapping) {
        return mapping.address == address && mapping.use != Use::kept;
    });
    if (lent == mappings_.end()) return false;
    // A revoked mapping was already made inaccessible by revoke().
    if (guard_ && lent->use == Use::lent) protect(lent->address, lent->size, PROT_NONE);
    lent->use = Use::kept;
    // The new one is counted too, so a 17th kept mapping evicts one. last_use is stamped when
    // lending, so the mapping just given back may itself be the oldest.
    if (std::count_if(mappings_.begin(), mappings_.end(),
                      [](const Mapping& mapping) { return mapping.use == Use::kept; }) > kKept) {
        drop_oldest_kept();
    }
    return true;
}

void FrameMappings::revoke(const MediaBus::Extent& block) {
    for (Mapping& mapping : mappings_) {
        // Both ranges exclude their end, so a mapping of 0x1000 to 0x2000 does not overlap a block
        // that starts at 0x2000.
        bool overlaps = mapping.phys < block.phys + block.size && block.phys < mapping.phys + mapping.size;
        if (mapping.use != Use::lent || !overlaps) continue;
        if (guard_) protect(mapping.address, mapping.size, PROT_NONE);
        // The entry stays in the list so that a later give_back() of this address still succeeds.
        mapping.use = Use::revoked;
    }
}

void FrameMappings::clear() {
    for (const Mapping& mapping : mappings_) MediaBus::unmap(mapping.address, mapping.size);
    mappings_.clear();
}

void FrameMappings::drop_oldest_kept() {
    auto oldest = mappings_.end();
    for (auto it = mappings_.begin(); it != mappings_.end(); ++it) {
        if (it->use == Use::kept && (oldest == mappings_.end() || it->last_use < oldest->last_use))
            oldest = it;
    }
    if (oldest == mappings_.end()) return;
    MediaBus::unmap(oldest->address, oldest->size);
    mappings_.erase(oldest);
}

}  // namespace ax_sim
