#pragma once

// Basic types of the SoC media SDK's C interface.

#include <stddef.h>
#include <stdint.h>

typedef uint8_t AX_U8;
typedef int8_t AX_S8;
typedef uint16_t AX_U16;
typedef int16_t AX_S16;
typedef uint32_t AX_U32;
typedef int32_t AX_S32;
typedef uint64_t AX_U64;
typedef int64_t AX_S64;
typedef float AX_F32;
typedef double AX_F64;
typedef char AX_CHAR;
typedef void AX_VOID;

typedef enum { AX_FALSE = 0, AX_TRUE = 1 } AX_BOOL;

#define AX_SUCCESS 0

// Module numbers, as used in link endpoints and in error codes.
typedef enum {
    AX_ID_SYS = 2,
    AX_ID_POOL = 3,
    AX_ID_IVPS = 13,
    AX_ID_VIN = 17,
    AX_ID_MIPI = 18,
    AX_ID_ISP = 19,
} AX_MOD_ID_E;

// One end of a system link: module, group and channel.
typedef struct {
    AX_S32 enModId;
    AX_S32 s32GrpId;
    AX_S32 s32ChnId;
} AX_MOD_INFO_T;

#ifdef __cplusplus
#define AX_LAYOUT_CHECK(cond) static_assert(cond, #cond)
#else
#define AX_LAYOUT_CHECK(cond) _Static_assert(cond, #cond)
#endif

AX_LAYOUT_CHECK(sizeof(AX_BOOL) == 4);
AX_LAYOUT_CHECK(sizeof(AX_MOD_INFO_T) == 12);
