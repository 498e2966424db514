#pragma once

// The video-processing block: groups that scale and convert their input into output channels.

#include "ax_errors.h"
#include "ax_global_type.h"
#include "ax_pool_type.h"
#include "ax_video_frame.h"

typedef AX_S32 IVPS_GRP;
typedef AX_S32 IVPS_CHN;

#define AX_IVPS_MAX_GRP 8
#define AX_IVPS_MAX_CHN 4

// Group attributes (8 bytes).
typedef struct {
    AX_U8 nInFifoDepth;  // 0
    AX_U8 nReserved[3];  // 1
    AX_U32 ePipeline;    // 4
} AX_IVPS_GRP_ATTR_T;

// One filter of the pipeline: what a channel delivers.
typedef struct {
    AX_BOOL bEngage;       // 0
    AX_U32 eEngine;        // 4
    AX_F32 fSrcFrameRate;  // 8
    AX_F32 fDstFrameRate;  // 12
    AX_U32 nReserved[3];   // 16
    AX_U16 nDstPicWidth;   // 28
    AX_U16 nDstPicHeight;  // 30
    AX_U32 nDstPicStride;  // 32, pixels
    AX_U32 eDstPicFormat;  // 36, AX_IMG_FORMAT_E
} AX_IVPS_FILTER_T;

// Pipeline attributes (3208 bytes): the first filter describes output channel 0.
typedef struct {
    AX_U32 nOutChnNum;         // 0
    AX_U32 nInDebugFifoDepth;  // 4
    AX_U32 nReserved0[2];      // 8
    AX_IVPS_FILTER_T tFilter;  // 16
    AX_U8 nReserved1[3152];    // 56
} AX_IVPS_PIPELINE_ATTR_T;

typedef enum {
    AX_POOL_SOURCE_COMMON = 0,
    AX_POOL_SOURCE_PRIVATE = 1,
    AX_POOL_SOURCE_USER = 2
} AX_POOL_SOURCE_E;

// Where a group or channel takes its frame buffers from (16 bytes).
typedef struct {
    AX_U32 ePoolSrc;    // 0, AX_POOL_SOURCE_E
    AX_U32 nFrmBufNum;  // 4
    AX_POOL PoolId;     // 8, for AX_POOL_SOURCE_USER
    AX_U32 nReserved;   // 12
} AX_IVPS_POOL_ATTR_T;

AX_LAYOUT_CHECK(sizeof(AX_IVPS_GRP_ATTR_T) == 8);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_GRP_ATTR_T, ePipeline) == 4);
AX_LAYOUT_CHECK(sizeof(AX_IVPS_PIPELINE_ATTR_T) == 3208);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.bEngage) == 16);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.eEngine) == 20);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.fSrcFrameRate) == 24);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.fDstFrameRate) == 28);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.nDstPicWidth) == 44);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.nDstPicHeight) == 46);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.nDstPicStride) == 48);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_PIPELINE_ATTR_T, tFilter.eDstPicFormat) == 52);
AX_LAYOUT_CHECK(sizeof(AX_IVPS_POOL_ATTR_T) == 16);
AX_LAYOUT_CHECK(offsetof(AX_IVPS_POOL_ATTR_T, PoolId) == 8);

#ifdef __cplusplus
extern "C" {
#endif

AX_S32 AX_IVPS_Init(AX_VOID);
AX_S32 AX_IVPS_Deinit(AX_VOID);

AX_S32 AX_IVPS_CreateGrp(IVPS_GRP IvGrp, const AX_IVPS_GRP_ATTR_T* ptGrpAttr);
AX_S32 AX_IVPS_DestoryGrp(IVPS_GRP IvGrp);
AX_S32 AX_IVPS_SetPipelineAttr(IVPS_GRP IvGrp, const AX_IVPS_PIPELINE_ATTR_T* ptPipelineAttr);
AX_S32 AX_IVPS_SetGrpPoolAttr(IVPS_GRP IvGrp, const AX_IVPS_POOL_ATTR_T* ptPoolAttr);
AX_S32 AX_IVPS_SetChnPoolAttr(IVPS_GRP IvGrp, IVPS_CHN IvChn, const AX_IVPS_POOL_ATTR_T* ptPoolAttr);
AX_S32 AX_IVPS_EnableChn(IVPS_GRP IvGrp, IVPS_CHN IvChn);
AX_S32 AX_IVPS_DisableChn(IVPS_GRP IvGrp, IVPS_CHN IvChn);
AX_S32 AX_IVPS_StartGrp(IVPS_GRP IvGrp);
AX_S32 AX_IVPS_StopGrp(IVPS_GRP IvGrp);

// Takes the channel's latest frame, waiting up to s32MilliSec (0: no wait, -1: without limit). The
// frame stays held, also for other processes, until it is released with this record.
AX_S32 AX_IVPS_GetChnFrame(IVPS_GRP IvGrp, IVPS_CHN IvChn, AX_VIDEO_FRAME_T* ptFrame, AX_S32 s32MilliSec);
AX_S32 AX_IVPS_ReleaseChnFrame(IVPS_GRP IvGrp, IVPS_CHN IvChn, const AX_VIDEO_FRAME_T* ptFrame);

#ifdef __cplusplus
}
#endif
