#pragma once

#include <cstdint>

#include "ax_pool_type.h"

namespace ax_sim {

// A complete chain from the MIPI receiver to an IVPS output channel: what the producer renders.
struct ChainLayout {
    int group;
    uint32_t in_width;
    uint32_t in_height;
    float fps;
    uint32_t out_width;
    uint32_t out_height;
    uint32_t out_stride;
    uint32_t out_format;
    AX_POOL pool;

    bool operator==(const ChainLayout&) const = default;
};

}  // namespace ax_sim
