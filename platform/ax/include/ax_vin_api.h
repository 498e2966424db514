/*
 * Declares the records and calls that set up video input in three levels: a device is bound to a
 * MIPI receiver and to the pipes it feeds, and the channels of a pipe deliver the frames.
 * Attribute records go in through const pointers, while AX_VIN_GetYuvFrame fills a record that
 * goes back through AX_VIN_ReleaseYuvFrame. The records have fixed sizes and offsets, held by
 * reserved fields and pinned by the checks after the types.
 */
#pragma once

// The video-input block: devices (one per MIPI receiver), pipes and their channels.

#include "ax_errors.h"
#include "ax_global_type.h"
#include "ax_video_frame.h"

#define AX_VIN_MAX_DEV 4
#define AX_VIN_MAX_PIPE 4
#define AX_VIN_MAX_CHN 3

typedef struct {
    AX_U32 nStartX;
    AX_U32 nStartY;
    AX_U32 nWidth;
    AX_U32 nHeight;
} AX_VIN_RECT_T;

typedef struct {
    AX_F32 fSrcFrameRate;
    AX_F32 fDstFrameRate;
} AX_VIN_FRAME_RATE_CTRL_T;

typedef struct {
    AX_U32 enCompressMode;
    AX_U32 u32CompressLevel;
} AX_VIN_COMPRESS_INFO_T;

// Device attributes (304 bytes).
typedef struct {
    AX_U32 eDevMode;                          // 0
    AX_U32 nReserved0[2];                     // 4
    AX_BOOL bImgDataEnable;                   // 12
    AX_BOOL bNonImgDataEnable;                // 16
    AX_U32 nReserved1;                        // 20
    AX_U32 eSnsIntfType;                      // 24
    AX_U32 eSnsMode;                          // 28
    AX_U32 eBayerPattern;                     // 32
    AX_U32 ePixelFmt;                         // 36, AX_IMG_FORMAT_E
    // Each region takes 16 bytes, so entry 3 starts at 40 + 3 * 16 = 88 and the array ends at 104.
    AX_VIN_RECT_T tDevImgRgn[4];              // 40
    AX_U32 nReserved2[5];                     // 104
    AX_VIN_FRAME_RATE_CTRL_T tFrameRateCtrl;  // 124
    AX_VIN_COMPRESS_INFO_T tCompressInfo;     // 132
    AX_U8 nReserved3[5];                      // 140
    // Starts at an odd offset, right after the five bytes of nReserved3, which works because byte
    // arrays need no alignment. With AX_U32 entries the compiler would pad to 148 and move
    // everything behind.
    AX_U8 szImgVc[4];                         // 145, virtual channel per stream
    AX_U8 szImgDt[4];                         // 149, CSI-2 data type per stream
    // Ends the record at 153 + 151 = 304, a multiple of 4, so the compiler adds no padding at the
    // end.
    AX_U8 nReserved4[151];                    // 153
} AX_VIN_DEV_ATTR_T;

// Pipes fed by a device (52 bytes).
typedef struct {
    // Tells how many entries of nPipeId count. The array has room for six, more than the four
    // pipes of AX_VIN_MAX_PIPE.
    AX_U32 nNum;          // 0, number of pipes
    AX_U32 nPipeId[6];    // 4
    AX_U32 nBindMode;     // 28
    AX_U32 nReserved[5];  // 32
} AX_VIN_DEV_BIND_PIPE_T;

// Pipe attributes (108 bytes).
typedef struct {
    AX_U32 ePipeWorkMode;   // 0
    AX_U32 nReserved0[2];   // 4
    AX_U32 nWidth;          // 12
    AX_U32 nHeight;         // 16
    AX_U32 nWidthStride;    // 20, pixels
    AX_U32 eBayerPattern;   // 24
    AX_U32 ePixelFmt;       // 28
    AX_U32 eSnsMode;        // 32
    AX_U32 nReserved1[18];  // 36
} AX_VIN_PIPE_ATTR_T;

// Channel attributes (36 bytes).
typedef struct {
    AX_U32 nWidth;        // 0
    AX_U32 nHeight;       // 4
    // Counted in pixels, not bytes: a stride of 1920 in packed YUYV, at 2 bytes a pixel, is 3840
    // bytes a row.
    AX_U32 nWidthStride;  // 8, pixels
    AX_U32 eImgFormat;    // 12, AX_IMG_FORMAT_E
    AX_U32 nDepth;        // 16, frames kept for the caller
    AX_U32 nReserved[4];  // 20
} AX_VIN_CHN_ATTR_T;

typedef enum { AX_VIN_FRAME_MODE_OFF = 0, AX_VIN_FRAME_MODE_RING = 1 } AX_VIN_FRAME_MODE_E;

// A new field has to take its bytes from a reserved array beside it, or these checks no longer
// hold. One more AX_U32 in AX_VIN_CHN_ATTR_T, for example, leaves nReserved three entries and the
// size at 36.
AX_LAYOUT_CHECK(sizeof(AX_VIN_DEV_ATTR_T) == 304);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, bImgDataEnable) == 12);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, bNonImgDataEnable) == 16);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, eSnsIntfType) == 24);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, eSnsMode) == 28);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, eBayerPattern) == 32);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, ePixelFmt) == 36);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, tDevImgRgn) == 40);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, tDevImgRgn[3]) == 88);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, tFrameRateCtrl.fSrcFrameRate) == 124);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, tFrameRateCtrl.fDstFrameRate) == 128);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, tCompressInfo.enCompressMode) == 132);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, tCompressInfo.u32CompressLevel) == 136);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, szImgVc) == 145);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_ATTR_T, szImgDt) == 149);
AX_LAYOUT_CHECK(sizeof(AX_VIN_DEV_BIND_PIPE_T) == 52);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_BIND_PIPE_T, nPipeId) == 4);
AX_LAYOUT_CHECK(offsetof(AX_VIN_DEV_BIND_PIPE_T, nBindMode) == 28);
AX_LAYOUT_CHECK(sizeof(AX_VIN_PIPE_ATTR_T) == 108);
AX_LAYOUT_CHECK(offsetof(AX_VIN_PIPE_ATTR_T, nWidth) == 12);
AX_LAYOUT_CHECK(offsetof(AX_VIN_PIPE_ATTR_T, nWidthStride) == 20);
AX_LAYOUT_CHECK(offsetof(AX_VIN_PIPE_ATTR_T, eSnsMode) == 32);
AX_LAYOUT_CHECK(sizeof(AX_VIN_CHN_ATTR_T) == 36);
AX_LAYOUT_CHECK(offsetof(AX_VIN_CHN_ATTR_T, eImgFormat) == 12);
AX_LAYOUT_CHECK(offsetof(AX_VIN_CHN_ATTR_T, nDepth) == 16);

#ifdef __cplusplus
extern "C" {
#endif

AX_S32 AX_VIN_Init(AX_VOID);
AX_S32 AX_VIN_Deinit(AX_VOID);

AX_S32 AX_VIN_CreateDev(AX_U8 nDevId, const AX_VIN_DEV_ATTR_T* pDevAttr);
AX_S32 AX_VIN_SetDevAttr(AX_U8 nDevId, const AX_VIN_DEV_ATTR_T* pDevAttr);
AX_S32 AX_VIN_SetDevBindPipe(AX_U8 nDevId, const AX_VIN_DEV_BIND_PIPE_T* pBind);
// The two numbers have different limits: nDevId is bounded by AX_VIN_MAX_DEV (4), nMipiDevId by
// AX_MIPI_RX_MAX_DEV (2).
AX_S32 AX_VIN_SetDevBindMipi(AX_U8 nDevId, AX_U8 nMipiDevId);
AX_S32 AX_VIN_EnableDev(AX_U8 nDevId);
AX_S32 AX_VIN_DisableDev(AX_U8 nDevId);
AX_S32 AX_VIN_DestroyDev(AX_U8 nDevId);

AX_S32 AX_VIN_CreatePipe(AX_U8 nPipeId, const AX_VIN_PIPE_ATTR_T* pPipeAttr);
AX_S32 AX_VIN_SetPipeAttr(AX_U8 nPipeId, const AX_VIN_PIPE_ATTR_T* pPipeAttr);
AX_S32 AX_VIN_StartPipe(AX_U8 nPipeId);
AX_S32 AX_VIN_StopPipe(AX_U8 nPipeId);
AX_S32 AX_VIN_DestroyPipe(AX_U8 nPipeId);

AX_S32 AX_VIN_SetChnAttr(AX_U8 nPipeId, AX_U8 nChnId, const AX_VIN_CHN_ATTR_T* pChnAttr);
AX_S32 AX_VIN_SetChnFrameMode(AX_U8 nPipeId, AX_U8 nChnId, AX_VIN_FRAME_MODE_E eMode);
AX_S32 AX_VIN_EnableChn(AX_U8 nPipeId, AX_U8 nChnId);
AX_S32 AX_VIN_DisableChn(AX_U8 nPipeId, AX_U8 nChnId);

// Takes the channel's next frame, waiting up to nTimeOutMs (-1: without limit).
AX_S32 AX_VIN_GetYuvFrame(AX_U8 nPipeId, AX_U8 nChnId, AX_IMG_INFO_T* pImgInfo, AX_S32 nTimeOutMs);
// Pass the record as AX_VIN_GetYuvFrame filled it, because its tFrameInfo carries private data for
// the library's own use.
AX_S32 AX_VIN_ReleaseYuvFrame(AX_U8 nPipeId, AX_U8 nChnId, const AX_IMG_INFO_T* pImgInfo);

#ifdef __cplusplus
}
#endif
