#pragma once

// Error codes: 0x80000000 | module << 16 | code, negative as AX_S32. Every call answers AX_SUCCESS (0)
// or one of these; print them as unsigned hexadecimal.

#include "ax_global_type.h"

#define AX_DEF_ERR(mod, code) ((-0x7FFFFFFF - 1) | ((mod) << 16) | (code))

#define AX_ERR_INVALID_ID 0x01     // a device, pipe, group or channel number out of range
#define AX_ERR_ILLEGAL_PARAM 0x03  // a value in the arguments or the record is not accepted
#define AX_ERR_NULL_PTR 0x04       // a record pointer is null
#define AX_ERR_NOT_INIT 0x05       // the module (or the system) is not initialised
#define AX_ERR_EXIST 0x06          // the object exists already
#define AX_ERR_UNEXIST 0x07        // the object does not exist (not created, not configured, not linked)
#define AX_ERR_NOT_PERM 0x08       // the object is not in a state that allows the operation
#define AX_ERR_NOMEM 0x09          // the memory for pools or blocks cannot be had
#define AX_ERR_BUSY 0x0A           // the shared media state could not be reached, or blocks are in use
#define AX_ERR_TIMEOUT 0x0B        // no frame arrived within the time-out
#define AX_ERR_NOBUF 0x0C          // no free block in the pool
