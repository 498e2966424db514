#pragma once

// The media system: initialisation, links between modules, memory pools and the mapping of frame memory.

#include "ax_errors.h"
#include "ax_global_type.h"
#include "ax_pool_type.h"

#ifdef __cplusplus
extern "C" {
#endif

AX_S32 AX_SYS_Init(AX_VOID);
AX_S32 AX_SYS_Deinit(AX_VOID);

// Frames of the source flow into the destination while the link exists.
AX_S32 AX_SYS_Link(const AX_MOD_INFO_T* pSrc, const AX_MOD_INFO_T* pDest);
AX_S32 AX_SYS_UnLink(const AX_MOD_INFO_T* pSrc, const AX_MOD_INFO_T* pDest);

// Maps u32Size bytes of frame memory at a physical address into this process; null on failure.
AX_VOID* AX_SYS_Mmap(AX_U64 u64PhyAddr, AX_U32 u32Size);
AX_S32 AX_SYS_Munmap(AX_VOID* pVirAddr, AX_U32 u32Size);

// Resets the pool manager: every pool and block is gone afterwards. Busy while a process holds a block.
AX_S32 AX_POOL_Exit(AX_VOID);
AX_S32 AX_POOL_SetConfig(const AX_POOL_FLOORPLAN_T* pPoolFloorPlan);
// Creates the common pools of the plan.
AX_S32 AX_POOL_Init(AX_VOID);
// Answers the new pool's id, or AX_INVALID_POOLID.
AX_POOL AX_POOL_CreatePool(AX_POOL_CONFIG_T* pPoolConfig);

#ifdef __cplusplus
}
#endif
