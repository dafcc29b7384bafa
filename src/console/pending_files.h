// Files that the program made on its way to a complete one (a replacement
// not yet renamed into place) and removes on every way out should it not get
// there. Kept in fixed buffers, so that a signal handler may remove them.
#pragma once

#include <string_view>

// Always, or only while the file is still empty (one that another run may
// have written to since is kept).
enum class PendingRemoval { Always, WhenEmpty };

// The slot the path is kept in, -1 when none is free or the path is too long.
int notePendingFile(std::string_view path, PendingRemoval removal = PendingRemoval::Always);
// Forgets the file of the slot (nothing for -1) and sets the slot to -1.
void forgetPendingFile(int& slot);
// Removes every file noted and not forgotten. Async-signal-safe.
void removePendingFiles();
