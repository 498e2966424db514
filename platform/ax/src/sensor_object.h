#pragma once

#include "ax_isp_api.h"

namespace ax_sim {

inline constexpr AX_U32 kSensorMagic = 0x534E5344;  // what the stub sensor module's object carries

}  // namespace ax_sim

// The object a sensor module exports, as the simulator and its stub module know it.
struct AX_SENSOR_REGISTER_FUNC_S {
    AX_U32 magic;
    AX_CHAR name[28];
};
