/*
 * Keeps the records of the VIN devices, pipes and channels in core.state and checks the order in
 * which a caller builds them up. Each call gives Simulator::call() a body; on_dev(), on_pipe() and
 * on_chn() make the shared checks and find the record, which leaves the body its own rules.
 * AX_SYS_Init and AX_VIN_Init come first, then a device or pipe is created before it is changed or
 * switched on. Frames take another path: Simulator::get_vin_frame() fetches them and
 * Core::release() returns them.
 */
#include "ax_vin_api.h"
#include "simulator.h"

using ax_sim::Simulator;
using Core = Simulator::Core;
using VinDev = ax_sim::PipelineState::VinDev;
using VinPipe = ax_sim::PipelineState::VinPipe;

namespace {

constexpr int32_t vin_error(int code) {
    return AX_DEF_ERR(AX_ID_VIN, code);
}

// Both are needed: AX_VIN_Init sets the flag, but without a bus there is nothing to carry frames.
bool ready(const Core& core) {
    return core.bus && core.state.vin_init;
}

// Runs the action on an existing device. The checks go from library to id range to existence, so
// the first failure decides the code, and the action's own checks, such as for null pointers, come
// after them. The reference it receives is valid until the record is erased.
template <class F>
int32_t on_dev(Core& core, AX_U8 dev, F&& action) {
    if (!ready(core)) return vin_error(AX_ERR_NOT_INIT);
    if (dev >= AX_VIN_MAX_DEV) return vin_error(AX_ERR_INVALID_ID);
    auto found = core.state.vin_devs.find(dev);
    if (found == core.state.vin_devs.end()) return vin_error(AX_ERR_UNEXIST);
    return action(found->second);
}

// Does for pipes what on_dev() does for devices, with the same order of errors.
template <class F>
int32_t on_pipe(Core& core, AX_U8 pipe, F&& action) {
    if (!ready(core)) return vin_error(AX_ERR_NOT_INIT);
    if (pipe >= AX_VIN_MAX_PIPE) return vin_error(AX_ERR_INVALID_ID);
    auto found = core.state.vin_pipes.find(pipe);
    if (found == core.state.vin_pipes.end()) return vin_error(AX_ERR_UNEXIST);
    return action(found->second);
}

template <class F>
int32_t on_chn(Core& core, AX_U8 pipe, AX_U8 chn, F&& action) {
    // The pipe is checked first, so a bad channel on a missing pipe gives AX_ERR_UNEXIST. The
    // range check must precede the index into chns. Channels come with their pipe and need no
    // creation.
    return on_pipe(core, pipe, [&](VinPipe& p) {
        if (chn >= AX_VIN_MAX_CHN) return vin_error(AX_ERR_INVALID_ID);
        return action(p.chns[chn]);
    });
}

bool valid_dev_attr(const AX_VIN_DEV_ATTR_T& attr) {
    // One empty region refuses the whole record, so a caller has to fill every entry of
    // tDevImgRgn.
    for (const auto& region : attr.tDevImgRgn) {
        if (region.nWidth == 0 || region.nHeight == 0) return false;
    }
    return true;
}

// The simulator's frames are at most 8192 pixels each way.
bool valid_chn_attr(const AX_VIN_CHN_ATTR_T& attr) {
    // The width needs no limit of its own, since it cannot exceed the stride: 1920 with stride
    // 2048 passes, 8100 with stride 8200 does not.
    return attr.nWidth > 0 && attr.nHeight > 0 && attr.nWidthStride >= attr.nWidth &&
           attr.nWidthStride <= 8192 && attr.nHeight <= 8192;
}

// Unlike a channel, a pipe has no upper limit on its size here.
bool valid_pipe_attr(const AX_VIN_PIPE_ATTR_T& attr) {
    return attr.nWidth > 0 && attr.nHeight > 0 && attr.nWidthStride >= attr.nWidth;
}

}  // namespace

extern "C" {

AX_S32 AX_VIN_Init(AX_VOID) {
    return Simulator::instance().call("AX_VIN_Init", {}, {}, [](Core& core) {
        if (!core.bus) return vin_error(AX_ERR_NOT_INIT);
        // Calling this again keeps the devices and pipes already made.
        core.state.vin_init = true;
        return AX_SUCCESS;
    });
}

AX_S32 AX_VIN_Deinit(AX_VOID) {
    return Simulator::instance().call("AX_VIN_Deinit", {}, {}, [](Core& core) {
        if (!ready(core)) return vin_error(AX_ERR_NOT_INIT);
        // Everything goes at once, enabled or started or not, and without the ISP check of
        // AX_VIN_DestroyPipe. Links and MIPI entries stay in the state.
        core.state.vin_init = false;
        core.state.vin_devs.clear();
        core.state.vin_pipes.clear();
        core.state.isp.clear();
        return AX_SUCCESS;
    });
}

AX_S32 AX_VIN_CreateDev(AX_U8 nDevId, const AX_VIN_DEV_ATTR_T* pDevAttr) {
    auto body = [&](Core& core) {
        if (!ready(core)) return vin_error(AX_ERR_NOT_INIT);
        if (nDevId >= AX_VIN_MAX_DEV) return vin_error(AX_ERR_INVALID_ID);
        if (pDevAttr == nullptr) return vin_error(AX_ERR_NULL_PTR);
        if (core.state.vin_devs.contains(nDevId)) return vin_error(AX_ERR_EXIST);
        if (!valid_dev_attr(*pDevAttr)) return vin_error(AX_ERR_ILLEGAL_PARAM);
        // operator[] creates the record, so it must follow all checks; otherwise a refused call
        // would leave a device behind.
        core.state.vin_devs[nDevId].attr = *pDevAttr;
        return AX_SUCCESS;
    };
    return Simulator::instance().call("AX_VIN_CreateDev", {nDevId}, ax_sim::bytes_of(pDevAttr), body);
}

AX_S32 AX_VIN_SetDevAttr(AX_U8 nDevId, const AX_VIN_DEV_ATTR_T* pDevAttr) {
    auto body = [&](Core& core) {
        return on_dev(core, nDevId, [&](VinDev& dev) {
            if (pDevAttr == nullptr) return vin_error(AX_ERR_NULL_PTR);
            if (!valid_dev_attr(*pDevAttr)) return vin_error(AX_ERR_ILLEGAL_PARAM);
            // Replaces the attributes alone: bindings and the enabled flag stay, and an enabled
            // device is accepted too.
            dev.attr = *pDevAttr;
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_VIN_SetDevAttr", {nDevId}, ax_sim::bytes_of(pDevAttr), body);
}

AX_S32 AX_VIN_SetDevBindPipe(AX_U8 nDevId, const AX_VIN_DEV_BIND_PIPE_T* pBind) {
    auto body = [&](Core& core) {
        return on_dev(core, nDevId, [&](VinDev& dev) {
            if (pBind == nullptr) return vin_error(AX_ERR_NULL_PTR);
            // Exactly one pipe can be bound. Its id is checked for range but not for existence, so
            // binding may come before AX_VIN_CreatePipe.
            if (pBind->nNum != 1 || pBind->nPipeId[0] >= AX_VIN_MAX_PIPE)
                return vin_error(AX_ERR_ILLEGAL_PARAM);
            dev.pipe = static_cast<int>(pBind->nPipeId[0]);
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_VIN_SetDevBindPipe", {nDevId}, ax_sim::bytes_of(pBind), body);
}

AX_S32 AX_VIN_SetDevBindMipi(AX_U8 nDevId, AX_U8 nMipiDevId) {
    return Simulator::instance().call("AX_VIN_SetDevBindMipi", {nDevId, nMipiDevId}, {}, [&](Core& core) {
        return on_dev(core, nDevId, [&](VinDev& dev) {
            // In contrast to the pipe, the MIPI entry must already exist when it is bound.
            if (!core.state.mipi.contains(nMipiDevId)) return vin_error(AX_ERR_UNEXIST);
            dev.mipi = nMipiDevId;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_EnableDev(AX_U8 nDevId) {
    return Simulator::instance().call("AX_VIN_EnableDev", {nDevId}, {}, [&](Core& core) {
        return on_dev(core, nDevId, [](VinDev& dev) {
            // A negative value means not bound. The two bindings may be made in either order, but
            // both have to be there.
            if (dev.pipe < 0 || dev.mipi < 0) return vin_error(AX_ERR_NOT_PERM);
            dev.enabled = true;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_DisableDev(AX_U8 nDevId) {
    return Simulator::instance().call("AX_VIN_DisableDev", {nDevId}, {}, [&](Core& core) {
        return on_dev(core, nDevId, [](VinDev& dev) {
            // The bindings stay, so the device can be enabled again without repeating them.
            dev.enabled = false;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_DestroyDev(AX_U8 nDevId) {
    return Simulator::instance().call("AX_VIN_DestroyDev", {nDevId}, {}, [&](Core& core) {
        return on_dev(core, nDevId, [&](VinDev&) {
            // Erasing ends the life of the record that on_dev() passed in, so the body leaves that
            // parameter unnamed and works by id. An enabled device is not refused.
            core.state.vin_devs.erase(nDevId);
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_CreatePipe(AX_U8 nPipeId, const AX_VIN_PIPE_ATTR_T* pPipeAttr) {
    auto body = [&](Core& core) {
        if (!ready(core)) return vin_error(AX_ERR_NOT_INIT);
        if (nPipeId >= AX_VIN_MAX_PIPE) return vin_error(AX_ERR_INVALID_ID);
        if (pPipeAttr == nullptr) return vin_error(AX_ERR_NULL_PTR);
        if (core.state.vin_pipes.contains(nPipeId)) return vin_error(AX_ERR_EXIST);
        if (!valid_pipe_attr(*pPipeAttr)) return vin_error(AX_ERR_ILLEGAL_PARAM);
        // As with devices, the record comes into being here, after the last check.
        core.state.vin_pipes[nPipeId].attr = *pPipeAttr;
        return AX_SUCCESS;
    };
    return Simulator::instance().call("AX_VIN_CreatePipe", {nPipeId}, ax_sim::bytes_of(pPipeAttr), body);
}

AX_S32 AX_VIN_SetPipeAttr(AX_U8 nPipeId, const AX_VIN_PIPE_ATTR_T* pPipeAttr) {
    auto body = [&](Core& core) {
        return on_pipe(core, nPipeId, [&](VinPipe& pipe) {
            if (pPipeAttr == nullptr) return vin_error(AX_ERR_NULL_PTR);
            if (!valid_pipe_attr(*pPipeAttr)) return vin_error(AX_ERR_ILLEGAL_PARAM);
            // The pipe's channels and its started flag are untouched.
            pipe.attr = *pPipeAttr;
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_VIN_SetPipeAttr", {nPipeId}, ax_sim::bytes_of(pPipeAttr), body);
}

AX_S32 AX_VIN_StartPipe(AX_U8 nPipeId) {
    return Simulator::instance().call("AX_VIN_StartPipe", {nPipeId}, {}, [&](Core& core) {
        return on_pipe(core, nPipeId, [](VinPipe& pipe) {
            // Only the flag changes: neither a bound device nor an enabled channel is required at
            // this point, so the pipe may be started before or after them.
            pipe.started = true;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_StopPipe(AX_U8 nPipeId) {
    return Simulator::instance().call("AX_VIN_StopPipe", {nPipeId}, {}, [&](Core& core) {
        return on_pipe(core, nPipeId, [](VinPipe& pipe) {
            // The channels keep their attributes and enabled flags for the next start.
            pipe.started = false;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_DestroyPipe(AX_U8 nPipeId) {
    return Simulator::instance().call("AX_VIN_DestroyPipe", {nPipeId}, {}, [&](Core& core) {
        return on_pipe(core, nPipeId, [&](VinPipe&) {
            // The pipe's ISP entry has to be gone first, or it would outlast the pipe it belongs
            // to. A started pipe is not refused, and links that name the pipe remain until
            // AX_SYS_UnLink or AX_SYS_Deinit.
            if (core.state.isp.contains(nPipeId)) return vin_error(AX_ERR_NOT_PERM);
            core.state.vin_pipes.erase(nPipeId);
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_SetChnAttr(AX_U8 nPipeId, AX_U8 nChnId, const AX_VIN_CHN_ATTR_T* pChnAttr) {
    auto body = [&](Core& core) {
        return on_chn(core, nPipeId, nChnId, [&](auto& chn) {
            if (pChnAttr == nullptr) return vin_error(AX_ERR_NULL_PTR);
            if (!valid_chn_attr(*pChnAttr)) return vin_error(AX_ERR_ILLEGAL_PARAM);
            // Allowed on an enabled channel as well; the flag keeps its value.
            chn.attr = *pChnAttr;
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_VIN_SetChnAttr", {nPipeId, nChnId}, ax_sim::bytes_of(pChnAttr),
                                      body);
}

AX_S32 AX_VIN_SetChnFrameMode(AX_U8 nPipeId, AX_U8 nChnId, AX_VIN_FRAME_MODE_E eMode) {
    auto body = [&](Core& core) {
        return on_chn(core, nPipeId, nChnId, [&](auto&) {
            // The mode is checked but not stored, so both accepted values leave the same state.
            if (eMode != AX_VIN_FRAME_MODE_OFF && eMode != AX_VIN_FRAME_MODE_RING) {
                return vin_error(AX_ERR_ILLEGAL_PARAM);
            }
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_VIN_SetChnFrameMode", {nPipeId, nChnId, eMode}, {}, body);
}

AX_S32 AX_VIN_EnableChn(AX_U8 nPipeId, AX_U8 nChnId) {
    return Simulator::instance().call("AX_VIN_EnableChn", {nPipeId, nChnId}, {}, [&](Core& core) {
        return on_chn(core, nPipeId, nChnId, [](auto& chn) {
            // A channel exists as soon as its pipe does, so AX_ERR_UNEXIST here means that
            // AX_VIN_SetChnAttr has not yet given it attributes.
            if (!chn.attr) return vin_error(AX_ERR_UNEXIST);
            chn.enabled = true;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_DisableChn(AX_U8 nPipeId, AX_U8 nChnId) {
    return Simulator::instance().call("AX_VIN_DisableChn", {nPipeId, nChnId}, {}, [&](Core& core) {
        return on_chn(core, nPipeId, nChnId, [](auto& chn) {
            // The attributes stay, so AX_VIN_EnableChn works again straight away.
            chn.enabled = false;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_VIN_GetYuvFrame(AX_U8 nPipeId, AX_U8 nChnId, AX_IMG_INFO_T* pImgInfo, AX_S32 nTimeOutMs) {
    // Waiting inside a call() body would hold up the other calls for as long as the timeout, so
    // the simulator handles this one separately.
    return Simulator::instance().get_vin_frame(nPipeId, nChnId, pImgInfo, nTimeOutMs);
}

AX_S32 AX_VIN_ReleaseYuvFrame(AX_U8 nPipeId, AX_U8 nChnId, const AX_IMG_INFO_T* pImgInfo) {
    return Simulator::instance().call("AX_VIN_ReleaseYuvFrame", {nPipeId, nChnId}, {}, [&](Core& core) {
        if (!ready(core)) return vin_error(AX_ERR_NOT_INIT);
        if (pImgInfo == nullptr) return vin_error(AX_ERR_NULL_PTR);
        // The frame record alone decides which block is returned. The pipe and channel ids are
        // journalled but not checked, so a frame can be given back even after its pipe was
        // destroyed.
        return core.release(pImgInfo->tFrameInfo) ? AX_SUCCESS : vin_error(AX_ERR_ILLEGAL_PARAM);
    });
}

}  // extern "C"
