#pragma once

// The image signal processor of a VIN pipe, driven by a sensor module.

#include "ax_errors.h"
#include "ax_global_type.h"

// A sensor module's exported object; only the module and the library know its contents.
typedef struct AX_SENSOR_REGISTER_FUNC_S AX_SENSOR_REGISTER_FUNC_T;

// Sensor attributes (40 bytes).
typedef struct {
    AX_U32 nWidth;         // 0
    AX_U32 nHeight;        // 4
    AX_F32 fFrameRate;     // 8
    AX_U32 eSnsMode;       // 12
    AX_U32 eRawType;       // 16
    AX_U32 eBayerPattern;  // 20
    AX_U32 nReserved[4];   // 24
} AX_SNS_ATTR_T;

AX_LAYOUT_CHECK(sizeof(AX_SNS_ATTR_T) == 40);
AX_LAYOUT_CHECK(offsetof(AX_SNS_ATTR_T, fFrameRate) == 8);
AX_LAYOUT_CHECK(offsetof(AX_SNS_ATTR_T, eBayerPattern) == 20);

#ifdef __cplusplus
extern "C" {
#endif

AX_S32 AX_ISP_RegisterSensor(AX_U8 nPipeId, AX_SENSOR_REGISTER_FUNC_T* pSensorHandle);
AX_S32 AX_ISP_UnRegisterSensor(AX_U8 nPipeId);
AX_S32 AX_ISP_SetSnsAttr(AX_U8 nPipeId, const AX_SNS_ATTR_T* pSnsAttr);
AX_S32 AX_ISP_Create(AX_U8 nPipeId);
AX_S32 AX_ISP_Open(AX_U8 nPipeId);
AX_S32 AX_ISP_Start(AX_U8 nPipeId);
AX_S32 AX_ISP_StreamOn(AX_U8 nPipeId);
AX_S32 AX_ISP_StreamOff(AX_U8 nPipeId);
AX_S32 AX_ISP_Stop(AX_U8 nPipeId);
AX_S32 AX_ISP_Close(AX_U8 nPipeId);
AX_S32 AX_ISP_Destroy(AX_U8 nPipeId);

#ifdef __cplusplus
}
#endif
