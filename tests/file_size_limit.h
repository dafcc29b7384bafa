// A file-size limit for the test process and the programs it starts, with
// SIGXFSZ ignored, so that a write past the limit fails (EFBIG) instead of
// ending the process. Both are as they were again at the end of the scope.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &foundAction_);
    getrlimit(RLIMIT_FSIZE, &foundLimit_);
    const rlimit small{bytes, foundLimit_.rlim_max};
    applied_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &foundLimit_);
    sigaction(SIGXFSZ, &foundAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool applied() const { return applied_; }

 private:
  bool applied_ = false;
  rlimit foundLimit_{};
  struct sigaction foundAction_ {};
};
