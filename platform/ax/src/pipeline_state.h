#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "ax_isp_api.h"
#include "ax_ivps_api.h"
#include "ax_mipi_rx_api.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "chain_layout.h"

namespace ax_sim {

// The objects this process has created in each module.
struct PipelineState {
    struct MipiDev {
        AX_MIPI_RX_ATTR_T attr{};
        bool started = false;
    };
    struct VinDev {
        AX_VIN_DEV_ATTR_T attr{};
        bool enabled = false;
        int pipe = -1;
        int mipi = -1;
    };
    struct VinChn {
        std::optional<AX_VIN_CHN_ATTR_T> attr;
        bool enabled = false;
    };
    struct VinPipe {
        AX_VIN_PIPE_ATTR_T attr{};
        bool started = false;
        std::array<VinChn, AX_VIN_MAX_CHN> chns{};
    };
    struct IspPipe {
        bool sns_attr = false;
        bool created = false;
        bool opened = false;
        bool started = false;
        bool streaming = false;
    };
    struct IvpsChn {
        bool enabled = false;
        std::optional<AX_POOL> pool;
    };
    struct IvpsGroup {
        std::optional<AX_IVPS_PIPELINE_ATTR_T> pipeline;
        std::optional<AX_POOL> pool;
        bool started = false;
        std::array<IvpsChn, AX_IVPS_MAX_CHN> chns{};
    };

    std::optional<AX_POOL_FLOORPLAN_T> plan;
    bool mipi_init = false;
    std::map<int, MipiDev> mipi;
    bool vin_init = false;
    std::map<int, VinDev> vin_devs;
    std::map<int, VinPipe> vin_pipes;
    std::map<int, IspPipe> isp;  // pipes with a registered sensor
    bool ivps_init = false;
    std::map<int, IvpsGroup> groups;
    std::vector<std::pair<AX_MOD_INFO_T, AX_MOD_INFO_T>> links;
    uint64_t vin_seq = 0;

    // The VIN channel delivers frames: its pipe runs, a device feeds it from a started receiver and the
    // ISP streams.
    bool vin_streaming(int pipe, int chn) const;
};

// The first chain of the state that is complete, if any.
std::optional<ChainLayout> complete_chain(const PipelineState& state);

}  // namespace ax_sim
