#pragma once

#include <sys/types.h>

namespace tools {

// Replaces the file at path with data so that readers see the old or the new content, never a part:
// writes path + ".tmp" (synchronous data, the given mode, no symbolic link followed, never a file another
// user owns or one with a second link), renames it over path and syncs the directory. Answers 0, or -1
// with path unchanged and no ".tmp" left behind.
int safe_write_atomic(const char* path, const char* data, unsigned long size, mode_t mode = 0644);

}  // namespace tools
