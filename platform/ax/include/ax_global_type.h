/*
 * Gives the media calls fixed-width integers for results and sizes.
 */
#pragma once

#include <stdint.h>

typedef int32_t AX_S32;
typedef uint32_t AX_U32;
