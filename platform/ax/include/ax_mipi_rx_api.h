/*
 * Declares the receiver's attribute record and the calls that configure, reset, start and stop it.
 * Init, DeInit and the lane combo take no device number and so apply to the receiver block as a
 * whole, while the other calls name one device.
 */
#pragma once

// The MIPI CSI-2 receiver.

#include "ax_errors.h"
#include "ax_global_type.h"

#define AX_MIPI_RX_MAX_DEV 2

typedef enum { AX_LANE_COMBO_MODE_0 = 0, AX_LANE_COMBO_MODE_1 = 1 } AX_LANE_COMBO_MODE_E;

// Receiver attributes (24 bytes).
typedef struct {
    AX_U32 ePhyMode;        // 0
    AX_U32 eImgDataType;    // 4
    AX_U32 eLaneNum;        // 8, number of data lanes
    // The link's total is this times eLaneNum: 4 lanes at 1000 carry 4000 Mbit/s.
    AX_U32 nDataRate;       // 12, Mbit/s per lane
    AX_S8 nDataLaneMap[4];  // 16
    AX_S8 nClkLane[2];      // 20
    // Fills the record from 22 to 24 bytes, a multiple of 4.
    AX_U8 nReserved[2];     // 22
} AX_MIPI_RX_ATTR_T;

AX_LAYOUT_CHECK(sizeof(AX_MIPI_RX_ATTR_T) == 24);
AX_LAYOUT_CHECK(offsetof(AX_MIPI_RX_ATTR_T, eLaneNum) == 8);
AX_LAYOUT_CHECK(offsetof(AX_MIPI_RX_ATTR_T, nDataRate) == 12);
AX_LAYOUT_CHECK(offsetof(AX_MIPI_RX_ATTR_T, nDataLaneMap) == 16);
AX_LAYOUT_CHECK(offsetof(AX_MIPI_RX_ATTR_T, nClkLane) == 20);

#ifdef __cplusplus
extern "C" {
#endif

AX_S32 AX_MIPI_RX_Init(AX_VOID);
AX_S32 AX_MIPI_RX_DeInit(AX_VOID);
AX_S32 AX_MIPI_RX_SetLaneCombo(AX_LANE_COMBO_MODE_E eMode);
AX_S32 AX_MIPI_RX_SetAttr(AX_U8 nDevId, const AX_MIPI_RX_ATTR_T* pAttr);
AX_S32 AX_MIPI_RX_Reset(AX_U8 nDevId);
AX_S32 AX_MIPI_RX_Start(AX_U8 nDevId);
AX_S32 AX_MIPI_RX_Stop(AX_U8 nDevId);

#ifdef __cplusplus
}
#endif
