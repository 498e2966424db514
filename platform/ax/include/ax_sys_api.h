#pragma once

#include "ax_global_type.h"

#ifdef __cplusplus
extern "C" {
#endif

AX_S32 AX_SYS_Init(void);
AX_S32 AX_SYS_Deinit(void);

#ifdef __cplusplus
}
#endif
