#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tools {

// Replaces the file at path with data so that readers see the old or the new content, never a part:
// writes a new temporary file beside it (path + ".tmp"; synchronous data, the given mode; whatever lay at its
// name is removed first, and nothing found there is ever opened), renames it over path and syncs the
// directory. Answers 0, or -1 with path unchanged and no temporary file left behind.
int safe_write_atomic(const char* path, const char* data, unsigned long size, mode_t mode = 0644);

// Removes the temporary file (path + ".tmp") that a write ended by a crash left beside path.
void remove_temporary(const char* path);

// Creates path as a new file holding data, for folders that others may write (/dev/shm): never through
// a link and never over anything already there. False, with errno set (EEXIST when the name was taken),
// when it could not be created or fully written; a part written is removed.
bool write_new_file(const std::string& path, std::string_view data, mode_t mode = 0644);

}  // namespace tools
