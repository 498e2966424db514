/*
 * Joins this process to the media bus and leaves it, links VIN channels to IVPS groups, and passes
 * mapping requests on. Init, deinit, link and unlink each hand a body to Simulator::call();
 * core.bus is their mark of an initialised library, and links live in core.state. A link can be
 * made after the VIN pipe and the IVPS group exist. Deinit also clears what this process left in
 * the bus header, which other processes share.
 */
#include <unistd.h>

#include <array>
#include <cstring>

#include "ax_sys_api.h"
#include "simulator.h"

using ax_sim::Simulator;
using Core = Simulator::Core;

namespace {

constexpr int32_t sys_error(int code) {
    return AX_DEF_ERR(AX_ID_SYS, code);
}

bool same(const AX_MOD_INFO_T& a, const AX_MOD_INFO_T& b) {
    return a.enModId == b.enModId && a.s32GrpId == b.s32GrpId && a.s32ChnId == b.s32ChnId;
}

// Link endpoints: a VIN pipe's channel as source, an IVPS group as destination.
int32_t check_endpoints(const Core& core, const AX_MOD_INFO_T& src, const AX_MOD_INFO_T& dst) {
    if (src.enModId != AX_ID_VIN || dst.enModId != AX_ID_IVPS) return sys_error(AX_ERR_ILLEGAL_PARAM);
    // An IVPS group takes its input on channel 0 alone, so a destination of group 2, channel 1
    // gives AX_ERR_INVALID_ID even when group 2 exists.
    if (src.s32ChnId < 0 || src.s32ChnId >= AX_VIN_MAX_CHN || dst.s32ChnId != 0) {
        return sys_error(AX_ERR_INVALID_ID);
    }
    if (!core.state.vin_pipes.contains(src.s32GrpId) || !core.state.groups.contains(dst.s32GrpId)) {
        return sys_error(AX_ERR_UNEXIST);
    }
    return AX_SUCCESS;
}

// Both ends as the journal shows them: module, group and channel of each (-1 for a missing end).
std::array<int64_t, 6> journal_args(const AX_MOD_INFO_T* src, const AX_MOD_INFO_T* dst) {
    // The source fills slots 0 to 2, the destination 3 to 5. This runs before the body's null
    // check, so it has to accept null ends itself.
    std::array<int64_t, 6> args{-1, -1, -1, -1, -1, -1};
    for (int end = 0; end < 2; ++end) {
        const AX_MOD_INFO_T* info = end == 0 ? src : dst;
        if (info == nullptr) continue;
        args[3 * end] = info->enModId;
        args[3 * end + 1] = info->s32GrpId;
        args[3 * end + 2] = info->s32ChnId;
    }
    return args;
}

}  // namespace

extern "C" {

AX_S32 AX_SYS_Init(AX_VOID) {
    return Simulator::instance().call("AX_SYS_Init", {}, {}, [](Core& core) {
        // No count is kept: repeated calls succeed, and a single AX_SYS_Deinit undoes them all.
        if (core.bus) return AX_SUCCESS;
        auto& simulator = Simulator::instance();
        auto bus = ax_sim::MediaBus::attach(simulator.bus_name());
        if (!bus) return sys_error(AX_ERR_BUSY);
        core.bus = *bus;
        if (simulator.no_signal_at_start()) {
            auto guard = core.bus->lock();
            core.bus->cut_signal(true);
        }
        return AX_SUCCESS;
    });
}

AX_S32 AX_SYS_Deinit(AX_VOID) {
    return Simulator::instance().call("AX_SYS_Deinit", {}, {}, [](Core& core) {
        if (!core.bus) return sys_error(AX_ERR_NOT_INIT);
        {
            // What this process published, held or cut ends with it.
            auto guard = core.bus->lock();
            auto& header = core.bus->header();
            int32_t self = getpid();
            // A cut made by another process stays in force.
            if (header.no_signal_by == self) core.bus->cut_signal(false);
            for (auto& group : header.channels) {
                for (auto& channel : group) {
                    if (channel.owner != self) continue;
                    if (channel.ready_block >= 0)
                        header.blocks[channel.ready_block].state = ax_sim::bus::BlockState::free;
                    channel = ax_sim::bus::Channel{};
                    // -1 means no ready block; 0 would name the first block.
                    channel.ready_block = -1;
                }
            }
            // Frames still held are found by holder, whichever channel they came from.
            for (uint32_t b = 0; b < header.block_count; ++b) {
                auto& block = header.blocks[b];
                if (block.holder == self) {
                    block.state = ax_sim::bus::BlockState::free;
                    block.holder = 0;
                }
            }
        }
        core.state = ax_sim::PipelineState{};
        core.mappings.clear();
        // The bus goes last, after the block above has given up its lock.
        core.bus.reset();
        return AX_SUCCESS;
    });
}

AX_S32 AX_SYS_Link(const AX_MOD_INFO_T* pSrc, const AX_MOD_INFO_T* pDest) {
    auto body = [&](Core& core) {
        if (!core.bus) return sys_error(AX_ERR_NOT_INIT);
        if (pSrc == nullptr || pDest == nullptr) return sys_error(AX_ERR_NULL_PTR);
        if (int32_t bad = check_endpoints(core, *pSrc, *pDest); bad != AX_SUCCESS) return bad;
        for (const auto& [src, dst] : core.state.links) {
            // A source feeds one group and a group has one source. With channel 0 linked to group
            // 1, both channel 0 to group 2 and channel 1 to group 1 are refused.
            if (same(src, *pSrc) || same(dst, *pDest)) return sys_error(AX_ERR_EXIST);
        }
        core.state.links.emplace_back(*pSrc, *pDest);
        return AX_SUCCESS;
    };
    return Simulator::instance().call("AX_SYS_Link", journal_args(pSrc, pDest), {}, body);
}

AX_S32 AX_SYS_UnLink(const AX_MOD_INFO_T* pSrc, const AX_MOD_INFO_T* pDest) {
    auto body = [&](Core& core) {
        if (!core.bus) return sys_error(AX_ERR_NOT_INIT);
        if (pSrc == nullptr || pDest == nullptr) return sys_error(AX_ERR_NULL_PTR);
        auto& links = core.state.links;
        // The endpoints are not checked for existence, so a link can still be removed after its
        // pipe was destroyed. The loop must end at the erase, which can invalidate the iterator.
        for (auto it = links.begin(); it != links.end(); ++it) {
            if (same(it->first, *pSrc) && same(it->second, *pDest)) {
                links.erase(it);
                return AX_SUCCESS;
            }
        }
        return sys_error(AX_ERR_UNEXIST);
    };
    return Simulator::instance().call("AX_SYS_UnLink", journal_args(pSrc, pDest), {}, body);
}

AX_VOID* AX_SYS_Mmap(AX_U64 u64PhyAddr, AX_U32 u32Size) {
    return Simulator::instance().map(u64PhyAddr, u32Size);
}

AX_S32 AX_SYS_Munmap(AX_VOID* pVirAddr, AX_U32 u32Size) {
    return Simulator::instance().unmap(pVirAddr, u32Size);
}

}  // extern "C"
