#pragma once

// Start and end of the library: timers, animations, groups and input devices live between the two.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A second call only logs a warning.
void lv_init(void);
void lv_deinit(void);
bool lv_is_initialized(void);

#ifdef __cplusplus
}
#endif
