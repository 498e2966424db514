#pragma once

// Frame records filled by the frame calls of IVPS and VIN.

#include "ax_global_type.h"

// Picture formats.
typedef enum {
    AX_FORMAT_YUV422_YUYV = 3,         // packed YUV 4:2:2, Y0 U Y1 V
    AX_FORMAT_YUV422_8BIT_MIPI = 132,  // the bridge's YUV 4:2:2 8-bit stream on the MIPI link
    AX_FORMAT_RGB565 = 0xA0,           // 16-bit RGB 5:6:5
} AX_IMG_FORMAT_E;

// One video frame (232 bytes). A record of all zeros describes no frame.
typedef struct {
    AX_U32 u32Width;           // 0
    AX_U32 u32Height;          // 4
    AX_U32 enImgFormat;        // 8, AX_IMG_FORMAT_E
    AX_U32 u32Reserved0[5];    // 12
    AX_U32 u32PicStride[3];    // 32, in pixels
    AX_U32 u32Reserved1[3];    // 44
    AX_U64 u64PhyAddr[3];      // 56
    AX_U64 u64VirAddr[3];      // 80, the caller's own mapping
    AX_U8 u8Reserved2[96];     // 104
    AX_U64 u64SeqNum;          // 200
    AX_U32 u32PrivateData[5];  // 208, the library's own use
    AX_U32 u32FrameSize;       // 228, bytes
} AX_VIDEO_FRAME_T;

// A VIN frame (592 bytes): a video frame followed by details the callers here do not use.
typedef struct {
    AX_VIDEO_FRAME_T tFrameInfo;  // 0
    AX_U8 u8Reserved[360];        // 232
} AX_IMG_INFO_T;

AX_LAYOUT_CHECK(sizeof(AX_VIDEO_FRAME_T) == 232);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, u32Width) == 0);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, u32Height) == 4);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, enImgFormat) == 8);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, u32PicStride) == 32);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, u64PhyAddr) == 56);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, u64VirAddr) == 80);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, u64SeqNum) == 200);
AX_LAYOUT_CHECK(offsetof(AX_VIDEO_FRAME_T, u32FrameSize) == 228);
AX_LAYOUT_CHECK(sizeof(AX_IMG_INFO_T) == 592);
AX_LAYOUT_CHECK(offsetof(AX_IMG_INFO_T, tFrameInfo) == 0);
