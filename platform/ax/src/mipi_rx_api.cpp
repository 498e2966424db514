/*
 * Keeps the state of the simulated MIPI receivers: whether the module is initialised, and the
 * attributes and started flag of each configured receiver. Each entry point runs its checks and
 * changes as a body inside Simulator::call(), which holds the process lock, journals the call and
 * may answer an injected fault instead. Init comes first, then SetAttr, which creates the
 * receiver's entry; Reset, Start and Stop need that entry.
 */
#include "ax_mipi_rx_api.h"
#include "simulator.h"

using ax_sim::Simulator;
using Core = Simulator::Core;

namespace {

constexpr int32_t mipi_error(int code) {
    return AX_DEF_ERR(AX_ID_MIPI, code);
}

// The receiver's number is valid and the module initialised; answers 0 or the error.
int32_t check_dev(const Core& core, AX_U8 dev) {
    if (!core.bus || !core.state.mipi_init) return mipi_error(AX_ERR_NOT_INIT);
    if (dev >= AX_MIPI_RX_MAX_DEV) return mipi_error(AX_ERR_INVALID_ID);
    return AX_SUCCESS;
}

// For operations on a receiver that must have its attributes.
template <class F>
int32_t on_configured(Core& core, AX_U8 dev, F&& action) {
    if (int32_t bad = check_dev(core, dev); bad != AX_SUCCESS) return bad;
    auto found = core.state.mipi.find(dev);
    // Only AX_MIPI_RX_SetAttr creates an entry, so starting a receiver before that ends here.
    if (found == core.state.mipi.end()) return mipi_error(AX_ERR_UNEXIST);
    action(found->second);
    return AX_SUCCESS;
}

}  // namespace

extern "C" {

AX_S32 AX_MIPI_RX_Init(AX_VOID) {
    return Simulator::instance().call("AX_MIPI_RX_Init", {}, {}, [](Core& core) {
        if (!core.bus) return mipi_error(AX_ERR_NOT_INIT);
        core.state.mipi_init = true;
        return AX_SUCCESS;
    });
}

AX_S32 AX_MIPI_RX_DeInit(AX_VOID) {
    return Simulator::instance().call("AX_MIPI_RX_DeInit", {}, {}, [](Core& core) {
        if (!core.bus || !core.state.mipi_init) return mipi_error(AX_ERR_NOT_INIT);
        core.state.mipi_init = false;
        // Attributes and started flags go too: after another Init each receiver needs SetAttr and
        // Start again.
        core.state.mipi.clear();
        return AX_SUCCESS;
    });
}

AX_S32 AX_MIPI_RX_SetLaneCombo(AX_LANE_COMBO_MODE_E eMode) {
    return Simulator::instance().call("AX_MIPI_RX_SetLaneCombo", {eMode}, {}, [&](Core& core) {
        if (!core.bus || !core.state.mipi_init) return mipi_error(AX_ERR_NOT_INIT);
        // The mode is checked but not kept, so it changes no state.
        if (eMode != AX_LANE_COMBO_MODE_0 && eMode != AX_LANE_COMBO_MODE_1)
            return mipi_error(AX_ERR_ILLEGAL_PARAM);
        return AX_SUCCESS;
    });
}

AX_S32 AX_MIPI_RX_SetAttr(AX_U8 nDevId, const AX_MIPI_RX_ATTR_T* pAttr) {
    return Simulator::instance().call(
        "AX_MIPI_RX_SetAttr", {nDevId}, ax_sim::bytes_of(pAttr), [&](Core& core) {
            if (int32_t bad = check_dev(core, nDevId); bad != AX_SUCCESS) return bad;
            if (pAttr == nullptr) return mipi_error(AX_ERR_NULL_PTR);
            if (pAttr->eLaneNum == 0 || pAttr->eLaneNum > 4 || pAttr->nDataRate == 0) {
                return mipi_error(AX_ERR_ILLEGAL_PARAM);
            }
            // Creates the entry on first use. A repeated call replaces the attributes only, so a
            // started receiver stays started.
            core.state.mipi[nDevId].attr = *pAttr;
            return AX_SUCCESS;
        });
}

// Only checks the receiver; its attributes and started flag stay as they are.
AX_S32 AX_MIPI_RX_Reset(AX_U8 nDevId) {
    return Simulator::instance().call("AX_MIPI_RX_Reset", {nDevId}, {},
                                      [&](Core& core) { return on_configured(core, nDevId, [](auto&) {}); });
}

AX_S32 AX_MIPI_RX_Start(AX_U8 nDevId) {
    return Simulator::instance().call("AX_MIPI_RX_Start", {nDevId}, {}, [&](Core& core) {
        // PipelineState::vin_streaming() reads this flag, so a start can complete a chain and set
        // the producer going before call() returns.
        return on_configured(core, nDevId, [](auto& dev) { dev.started = true; });
    });
}

AX_S32 AX_MIPI_RX_Stop(AX_U8 nDevId) {
    return Simulator::instance().call("AX_MIPI_RX_Stop", {nDevId}, {}, [&](Core& core) {
        return on_configured(core, nDevId, [](auto& dev) { dev.started = false; });
    });
}

}  // extern "C"
