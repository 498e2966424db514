// The dummy sensor module: the object the ISP registers for an input that needs no sensor control.

#include "sensor_object.h"

extern "C" {
__attribute__((visibility("default")))
AX_SENSOR_REGISTER_FUNC_T gSnsdummyObj = {ax_sim::kSensorMagic, "dummy"};
}
