#pragma once

// Records of the memory-pool calls.

#include "ax_global_type.h"

typedef AX_U32 AX_POOL;
#define AX_INVALID_POOLID 0xFFFFFFFFu
#define AX_MAX_COMM_POOLS 16

// One pool (96 bytes).
typedef struct {
    AX_U64 MetaSize;            // 0
    AX_U64 BlkSize;             // 8, bytes
    AX_U32 BlkCnt;              // 16
    AX_U32 IsMergeMode;         // 20
    AX_U32 CacheMode;           // 24
    AX_CHAR PartitionName[32];  // 28, NUL-padded
    AX_CHAR PoolName[32];       // 60, NUL-padded
    AX_U8 Reserved[4];          // 92
} AX_POOL_CONFIG_T;

// The common-pool plan (1536 bytes): entries with a block count of 0 are unused.
typedef struct {
    AX_POOL_CONFIG_T CommPool[AX_MAX_COMM_POOLS];
} AX_POOL_FLOORPLAN_T;

AX_LAYOUT_CHECK(sizeof(AX_POOL_CONFIG_T) == 96);
AX_LAYOUT_CHECK(offsetof(AX_POOL_CONFIG_T, BlkSize) == 8);
AX_LAYOUT_CHECK(offsetof(AX_POOL_CONFIG_T, BlkCnt) == 16);
AX_LAYOUT_CHECK(offsetof(AX_POOL_CONFIG_T, PartitionName) == 28);
AX_LAYOUT_CHECK(offsetof(AX_POOL_CONFIG_T, PoolName) == 60);
AX_LAYOUT_CHECK(sizeof(AX_POOL_FLOORPLAN_T) == 1536);
