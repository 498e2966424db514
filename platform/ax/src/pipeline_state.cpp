/*
 * Decides from this process's objects whether frames can flow: vin_streaming() checks one VIN
 * channel and what feeds it, and complete_chain() looks for the first VIN to IVPS link that has
 * everything from a streaming source to a pool. Simulator compares that answer with the producer's
 * chain after each call().
 */
#include "pipeline_state.h"

namespace ax_sim {

bool PipelineState::vin_streaming(int pipe, int chn) const {
    auto p = vin_pipes.find(pipe);
    if (p == vin_pipes.end() || !p->second.started || chn < 0 || chn >= AX_VIN_MAX_CHN) return false;
    const VinChn& channel = p->second.chns[static_cast<size_t>(chn)];
    if (!channel.attr || !channel.enabled) return false;
    auto i = isp.find(pipe);
    if (i == isp.end() || !i->second.streaming) return false;
    for (const auto& [id, dev] : vin_devs) {
        if (dev.pipe != pipe || !dev.enabled) continue;
        auto m = mipi.find(dev.mipi);
        // One enabled device with a started receiver is enough; others on the same pipe may be
        // idle.
        if (m != mipi.end() && m->second.started) return true;
    }
    return false;
}

std::optional<ChainLayout> complete_chain(const PipelineState& state) {
    for (const auto& [src, dst] : state.links) {
        if (src.enModId != AX_ID_VIN || dst.enModId != AX_ID_IVPS) continue;
        if (!state.vin_streaming(src.s32GrpId, src.s32ChnId)) continue;
        auto g = state.groups.find(dst.s32GrpId);
        if (g == state.groups.end() || !g->second.started || !g->second.pipeline) continue;
        const auto& out = g->second.chns[0];
        // The channel's own pool goes before the group's.
        auto pool = out.pool ? out.pool : g->second.pool;
        if (!out.enabled || !pool) continue;
        // vin_streaming() has confirmed the pipe, the channel index and the attributes, so at()
        // finds its entry and the optional is set.
        const auto& in = *state.vin_pipes.at(src.s32GrpId).chns[static_cast<size_t>(src.s32ChnId)].attr;
        const AX_IVPS_FILTER_T& filter = g->second.pipeline->tFilter;
        return ChainLayout{dst.s32GrpId,
                         in.nWidth,
                         in.nHeight,
                         filter.fDstFrameRate,
                         filter.nDstPicWidth,
                         filter.nDstPicHeight,
                         filter.nDstPicStride,
                         filter.eDstPicFormat,
                         *pool};
    }
    return std::nullopt;
}

}  // namespace ax_sim
