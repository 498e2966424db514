/*
 * Both calls answer 0 (AX_SUCCESS) and keep no state.
 */
#include "ax_sys_api.h"

AX_S32 AX_SYS_Init(void) {
    return 0;
}

AX_S32 AX_SYS_Deinit(void) {
    return 0;
}
