/*
 * Models the ISP as a per-pipe state machine in core.state.isp, where an entry means that a sensor
 * is registered and its flags record how far the pipe has come. The way up is register, sensor
 * attributes, create, open, start and stream on, and a stage called too early is refused. The
 * calls on the way down clear their own flag and the later ones, and succeed when these are
 * already clear. Every entry point runs its body through Simulator::call(), which hands it the
 * Core.
 */
#include "ax_isp_api.h"
#include "ax_vin_api.h"
#include "sensor_object.h"
#include "simulator.h"

using ax_sim::Simulator;
using Core = Simulator::Core;
using IspPipe = ax_sim::PipelineState::IspPipe;

namespace {

constexpr int32_t isp_error(int code) {
    return AX_DEF_ERR(AX_ID_ISP, code);
}

// Runs an operation on the ISP of a pipe with a registered sensor; created: the ISP must exist.
template <class F>
int32_t on_isp(Core& core, AX_U8 pipe, bool created, F&& action) {
    // The order of the checks decides which code a caller with several mistakes gets.
    // AX_ERR_UNEXIST stands both for a pipe without a sensor and, when created is set, for an ISP
    // that is not created yet.
    if (!core.bus || !core.state.vin_init) return isp_error(AX_ERR_NOT_INIT);
    if (pipe >= AX_VIN_MAX_PIPE) return isp_error(AX_ERR_INVALID_ID);
    auto found = core.state.isp.find(pipe);
    if (found == core.state.isp.end() || (created && !found->second.created))
        return isp_error(AX_ERR_UNEXIST);
    return action(found->second);
}

// Serves the calls that need nothing but the pipe's entry: action is a plain function pointer, so
// its lambda cannot capture. Calls that need the Core or their arguments use on_isp() directly.
int32_t step(const char* name, AX_U8 pipe, bool created, int32_t (*action)(IspPipe&)) {
    return Simulator::instance().call(name, {pipe}, {},
                                      [&](Core& core) { return on_isp(core, pipe, created, action); });
}

}  // namespace

extern "C" {

AX_S32 AX_ISP_RegisterSensor(AX_U8 nPipeId, AX_SENSOR_REGISTER_FUNC_T* pSensorHandle) {
    return Simulator::instance().call("AX_ISP_RegisterSensor", {nPipeId}, {}, [&](Core& core) {
        if (!core.bus || !core.state.vin_init) return isp_error(AX_ERR_NOT_INIT);
        if (nPipeId >= AX_VIN_MAX_PIPE) return isp_error(AX_ERR_INVALID_ID);
        // The null check must precede the read of magic. The handle is only examined here; no
        // pointer to it is kept.
        if (pSensorHandle == nullptr) return isp_error(AX_ERR_NULL_PTR);
        if (pSensorHandle->magic != ax_sim::kSensorMagic) return isp_error(AX_ERR_ILLEGAL_PARAM);
        if (!core.state.vin_pipes.contains(nPipeId)) return isp_error(AX_ERR_UNEXIST);
        // A second registration is refused, since a fresh IspPipe would wipe the progress of the
        // existing one.
        if (core.state.isp.contains(nPipeId)) return isp_error(AX_ERR_EXIST);
        core.state.isp[nPipeId] = IspPipe{};
        return AX_SUCCESS;
    });
}

AX_S32 AX_ISP_UnRegisterSensor(AX_U8 nPipeId) {
    return Simulator::instance().call("AX_ISP_UnRegisterSensor", {nPipeId}, {}, [&](Core& core) {
        return on_isp(core, nPipeId, false, [&](IspPipe& isp) {
            // A created ISP must be destroyed first. The erase ends the life of isp, so nothing
            // may use that reference afterwards.
            if (isp.created) return isp_error(AX_ERR_NOT_PERM);
            core.state.isp.erase(nPipeId);
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_ISP_SetSnsAttr(AX_U8 nPipeId, const AX_SNS_ATTR_T* pSnsAttr) {
    return Simulator::instance().call(
        "AX_ISP_SetSnsAttr", {nPipeId}, ax_sim::bytes_of(pSnsAttr), [&](Core& core) {
            return on_isp(core, nPipeId, false, [&](IspPipe& isp) {
                if (pSnsAttr == nullptr) return isp_error(AX_ERR_NULL_PTR);
                // Written as !(rate > 0) so that NaN is refused as well, which rate <= 0 would let
                // through.
                if (pSnsAttr->nWidth == 0 || pSnsAttr->nHeight == 0 || !(pSnsAttr->fFrameRate > 0.0F)) {
                    return isp_error(AX_ERR_ILLEGAL_PARAM);
                }
                // Only the fact that valid attributes arrived is recorded, for AX_ISP_Create() to
                // test; the values are not stored here.
                isp.sns_attr = true;
                return AX_SUCCESS;
            });
        });
}

AX_S32 AX_ISP_Create(AX_U8 nPipeId) {
    return Simulator::instance().call("AX_ISP_Create", {nPipeId}, {}, [&](Core& core) {
        return on_isp(core, nPipeId, false, [](IspPipe& isp) {
            if (isp.created) return isp_error(AX_ERR_EXIST);
            if (!isp.sns_attr) return isp_error(AX_ERR_NOT_PERM);
            isp.created = true;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_ISP_Open(AX_U8 nPipeId) {
    return step("AX_ISP_Open", nPipeId, true, [](IspPipe& isp) {
        // Opening twice succeeds, unlike creating twice, which gives AX_ERR_EXIST.
        isp.opened = true;
        return AX_SUCCESS;
    });
}

AX_S32 AX_ISP_Start(AX_U8 nPipeId) {
    return step("AX_ISP_Start", nPipeId, true, [](IspPipe& isp) {
        if (!isp.opened) return isp_error(AX_ERR_NOT_PERM);
        isp.started = true;
        return AX_SUCCESS;
    });
}

AX_S32 AX_ISP_StreamOn(AX_U8 nPipeId) {
    return step("AX_ISP_StreamOn", nPipeId, true, [](IspPipe& isp) {
        if (!isp.started) return isp_error(AX_ERR_NOT_PERM);
        isp.streaming = true;
        return AX_SUCCESS;
    });
}

AX_S32 AX_ISP_StreamOff(AX_U8 nPipeId) {
    return step("AX_ISP_StreamOff", nPipeId, true, [](IspPipe& isp) {
        // started stays set, so AX_ISP_StreamOn() can follow without a new start.
        isp.streaming = false;
        return AX_SUCCESS;
    });
}

AX_S32 AX_ISP_Stop(AX_U8 nPipeId) {
    return step("AX_ISP_Stop", nPipeId, true, [](IspPipe& isp) {
        // Clearing streaming too keeps the rule that a pipe which is not started does not stream.
        isp.streaming = false;
        isp.started = false;
        return AX_SUCCESS;
    });
}

AX_S32 AX_ISP_Close(AX_U8 nPipeId) {
    return step("AX_ISP_Close", nPipeId, true, [](IspPipe& isp) {
        // Every stage after creation falls, so the pipe must be opened again before AX_ISP_Start()
        // accepts it.
        isp.streaming = false;
        isp.started = false;
        isp.opened = false;
        return AX_SUCCESS;
    });
}

AX_S32 AX_ISP_Destroy(AX_U8 nPipeId) {
    return step("AX_ISP_Destroy", nPipeId, true, [](IspPipe& isp) {
        // The entry is reset in place, not erased: the sensor stays registered until
        // AX_ISP_UnRegisterSensor(), which now accepts the pipe.
        isp = IspPipe{true, false, false, false, false};
        return AX_SUCCESS;
    });
}

}  // extern "C"
