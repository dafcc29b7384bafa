/*
 * Holds paths in a fixed table, from which removePendingFiles unlinks those still noted. The index
 * from notePendingFile is the caller's claim on a slot until forgetPendingFile or a removal frees
 * it.
 */
#include "console/pending_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>

namespace {

struct PendingFile {
  volatile std::sig_atomic_t used = 0;
  volatile std::sig_atomic_t onlyWhenEmpty = 0;
  char path[PATH_MAX] = {};
};
// Room for every file of a batch: the map's seventeen pages with their old
// files made anew, the metadata and the table.
PendingFile pendingFiles[40];

}  // namespace

int notePendingFile(std::string_view path, PendingRemoval removal) {
  // Leaves room for the closing null byte.
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < static_cast<int>(std::size(pendingFiles)); ++slot) {
    PendingFile& pending = pendingFiles[slot];
    if (pending.used != 0) continue;
    std::memcpy(pending.path, path.data(), path.size());
    pending.path[path.size()] = '\0';
    pending.onlyWhenEmpty = removal == PendingRemoval::WhenEmpty ? 1 : 0;
    // Set last, so that a slot counts as taken only once its path and condition are filled in.
    pending.used = 1;
    return slot;
  }
  return -1;
}

void forgetPendingFile(int& slot) {
  if (slot >= 0) pendingFiles[slot].used = 0;
  slot = -1;
}

void removePendingFiles() {
  for (PendingFile& pending : pendingFiles) {
    if (pending.used == 0) continue;
    struct stat status {};
    // With WhenEmpty, a file whose stat fails is left alone.
    if (pending.onlyWhenEmpty == 0 || (stat(pending.path, &status) == 0 && status.st_size == 0)) {
      unlink(pending.path);
    }
    pending.used = 0;
  }
}
