/*
 * Manages the block pools on the shared bus. AX_POOL_SetConfig keeps a floor plan in this process,
 * AX_POOL_Init lays its common pools out in the shared header, AX_POOL_CreatePool appends further
 * pools, and AX_POOL_Exit clears them all. Pools are added at the end of the block area and not
 * removed singly, so offsets and block indexes only rise until a reset. Changes to the header are
 * made under the bus lock.
 */
#include <cstring>
#include <expected>

#include "ax_sys_api.h"
#include "simulator.h"

using ax_sim::Simulator;
using Core = Simulator::Core;
namespace bus = ax_sim::bus;

namespace {

constexpr int32_t pool_error(int code) {
    return AX_DEF_ERR(AX_ID_POOL, code);
}

// Rounds up to a multiple of kBlockAlign: if that were 4096, 5000 would become 8192 and 8192 would
// stay.
uint64_t aligned(uint64_t bytes) {
    return (bytes + bus::kBlockAlign - 1) / bus::kBlockAlign * bus::kBlockAlign;
}

// Bounds both values before add_pool() multiplies and adds them.
bool plausible(const AX_POOL_CONFIG_T& config) {
    return config.BlkSize > 0 && config.BlkSize <= bus::kMaxDataBytes && config.BlkCnt <= bus::kMaxBlocks;
}

// Lays a pool out at the end of the block area; the caller holds the bus lock.
std::expected<AX_POOL, int32_t> add_pool(ax_sim::MediaBus& media, const AX_POOL_CONFIG_T& config,
                                         bool common) {
    bus::Header& header = media.header();
    if (header.pool_count == bus::kMaxPools || header.block_count + config.BlkCnt > bus::kMaxBlocks) {
        return std::unexpected(pool_error(AX_ERR_NOMEM));
    }
    uint64_t step = aligned(config.BlkSize);
    uint64_t end = header.data_bytes + step * config.BlkCnt;
    // The limits are checked and the object is grown before the first header write, so a refused
    // pool leaves no trace in the header.
    if (end > bus::kMaxDataBytes || !media.reserve(end)) return std::unexpected(pool_error(AX_ERR_NOMEM));
    bus::Pool& pool = header.pools[header.pool_count++];
    pool.id = header.next_pool_id++;
    pool.first_block = header.block_count;
    pool.block_count = config.BlkCnt;
    pool.common = common ? 1 : 0;
    pool.block_size = config.BlkSize;
    std::memcpy(pool.name, config.PoolName, sizeof(pool.name));
    pool.name[sizeof(pool.name) - 1] = '\0';
    for (uint32_t i = 0; i < config.BlkCnt; ++i) {
        bus::Block& block = header.blocks[header.block_count++];
        // Blocks lie step bytes apart but record the requested size. The generation copied here is
        // what release() later compares with a frame record.
        block = bus::Block{pool.id,           bus::BlockState::free, 0, header.generation,
                           header.data_bytes, config.BlkSize,        0};
        header.data_bytes += step;
    }
    return pool.id;
}

}  // namespace

extern "C" {

AX_S32 AX_POOL_Exit(AX_VOID) {
    return Simulator::instance().call("AX_POOL_Exit", {}, {}, [](Core& core) {
        if (!core.bus) return pool_error(AX_ERR_NOT_INIT);
        // Held over both the check and the reset, so block states cannot change in between.
        auto guard = core.bus->lock();
        // A block a consumer still holds would be handed out again under it.
        if (core.bus->blocks_in_use()) return pool_error(AX_ERR_BUSY);
        core.bus->reset_pools();
        core.state.plan.reset();
        return AX_SUCCESS;
    });
}

AX_S32 AX_POOL_SetConfig(const AX_POOL_FLOORPLAN_T* pPoolFloorPlan) {
    auto body = [&](Core& core) {
        if (!core.bus) return pool_error(AX_ERR_NOT_INIT);
        if (pPoolFloorPlan == nullptr) return pool_error(AX_ERR_NULL_PTR);
        {
            auto guard = core.bus->lock();
            if (core.bus->header().pools_initialised != 0) return pool_error(AX_ERR_NOT_PERM);
        }
        for (const auto& entry : pPoolFloorPlan->CommPool) {
            // An entry with no blocks is unused, whatever its size; AX_POOL_Init skips it too.
            if (entry.BlkCnt > 0 && !plausible(entry)) return pool_error(AX_ERR_ILLEGAL_PARAM);
        }
        core.state.plan = *pPoolFloorPlan;
        return AX_SUCCESS;
    };
    return Simulator::instance().call("AX_POOL_SetConfig", {}, ax_sim::bytes_of(pPoolFloorPlan), body);
}

AX_S32 AX_POOL_Init(AX_VOID) {
    return Simulator::instance().call("AX_POOL_Init", {}, {}, [](Core& core) {
        if (!core.bus) return pool_error(AX_ERR_NOT_INIT);
        auto guard = core.bus->lock();
        bus::Header& header = core.bus->header();
        // Another process may have laid the pools out already; this one then joins them and its
        // own plan is not used.
        if (header.pools_initialised != 0) return AX_SUCCESS;
        if (!core.state.plan) return pool_error(AX_ERR_NOT_PERM);
        for (const auto& entry : core.state.plan->CommPool) {
            if (entry.BlkCnt == 0) continue;
            auto added = add_pool(*core.bus, entry, true);
            if (!added) {
                // A floor plan is laid out whole or not at all: pools added before the failing one
                // are dropped.
                core.bus->reset_pools();
                return added.error();
            }
        }
        header.pools_initialised = 1;
        return AX_SUCCESS;
    });
}

AX_POOL AX_POOL_CreatePool(AX_POOL_CONFIG_T* pPoolConfig) {
    // Stays invalid on an error or an injected fault, since the result of call() is not passed on.
    AX_POOL id = AX_INVALID_POOLID;
    Simulator::instance().call("AX_POOL_CreatePool", {}, ax_sim::bytes_of(pPoolConfig), [&](Core& core) {
        if (!core.bus) return pool_error(AX_ERR_NOT_INIT);
        if (pPoolConfig == nullptr) return pool_error(AX_ERR_NULL_PTR);
        if (pPoolConfig->BlkCnt == 0 || !plausible(*pPoolConfig)) return pool_error(AX_ERR_ILLEGAL_PARAM);
        auto guard = core.bus->lock();
        if (core.bus->header().pools_initialised == 0) return pool_error(AX_ERR_NOT_PERM);
        auto added = add_pool(*core.bus, *pPoolConfig, false);
        if (!added) return added.error();
        id = *added;
        return AX_SUCCESS;
    });
    return id;
}

}  // extern "C"
