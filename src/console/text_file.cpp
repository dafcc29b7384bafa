#include "console/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "console/file_links.h"
#include "console/pending_files.h"
#include "console/result_codes.h"
#include "console/standard_output.h"

namespace {

FileFailure failure;

// Keeps what failed for the words after the report; passes the code on.
int failed(const TextFile& file, int code, std::string_view operation, int errorNumber,
           std::string_view detail = {}) {
  failure = FileFailure{code,        operation, file.name, file.role, file.adviceWhenMissing,
                        errorNumber, detail};
  return code;
}

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = 26;

// Removes the new file of a replacement that will not complete, and the file
// it was to replace when that was made empty for it.
void discardReplacement(TextFile& file) {
  if (file.replacement.empty()) return;
  unlink(file.replacement.c_str());
  if (file.replacedMadeAnew) unlink(file.replaced.c_str());
  forgetPendingFile(file.replacementSlot);
  forgetPendingFile(file.replacedSlot);
  file.replacement.clear();
}

// The bytes out to the file now.
int sendBytes(TextFile& file, std::string_view bytes) {
  errno = 0;
  int result = file.target == FileTarget::NamedFile ? writeAll(file.descriptor, bytes)
                                                    : writeStandardOutput(bytes, file.target);
  if (result != kResultOk) {
    result = failed(file, result, "write", errno);
    discardReplacement(file);
  }
  return result;
}

int flushBuffer(TextFile& file) {
  if (file.output.empty()) return kResultOk;
  const int result = sendBytes(file, file.output);
  file.output.clear();
  return result;
}

// A name with a NUL in it would open some other file than the one named.
bool nameIsUsable(std::string_view path) { return path.find('\0') == std::string_view::npos; }

// Opens the file by its name, or only makes it ready to open (openNamed
// false) for a named file.
int openFile(TextFile& file, std::string_view path, FileMode mode, int flags,
             bool openNamed = true) {
  if (file.mode != FileMode::Closed) {
    if (const int result = closeFile(file); result != kResultOk) return result;
  }
  file.name = std::string(path);
  file.mode = FileMode::Closed;
  file.output.clear();
  file.input.start = file.input.end = 0;
  file.input.ended = false;
  file.restOfLineUnread = false;
  file.replacement.clear();
  file.appendedBefore = false;
  if (path.empty()) {
    file.target = FileTarget::StandardStream;
  } else if (mode == FileMode::Writing && nameIsUsable(path) &&
             namesSessionTerminal(file.name.c_str())) {
    file.target = FileTarget::SessionTerminal;
  } else {
    file.target = FileTarget::NamedFile;
  }
  if (file.target != FileTarget::NamedFile) {
    file.descriptor = mode == FileMode::Reading ? STDIN_FILENO : STDOUT_FILENO;
  } else {
    const std::string_view operation = mode == FileMode::Reading ? "open" : "create";
    if (!nameIsUsable(path)) return failed(file, EINVAL, operation, EINVAL);
    if (!openNamed) {
      file.mode = mode;
      return kResultOk;
    }
    std::string_view why;
    if (const int result = openFollowingLinks(file.name, flags, file.descriptor, why);
        result != kResultOk) {
      file.descriptor = -1;
      return failed(file, result, operation, result == kStoppedBySignal ? 0 : result, why);
    }
  }
  file.input.descriptor = file.descriptor;
  file.mode = mode;
  return kResultOk;
}

int readLineOf(TextFile& file, std::size_t capacity, std::string& line) {
  ByteReader& input = file.input;
  line.clear();
  int result = kResultOk;
  int byte = nextByte(input, result);
  const bool skipping = file.restOfLineUnread;
  file.restOfLineUnread = false;
  while (byte >= 0 && byte != kCarriageReturn && byte != kCtrlZ) {
    if (!skipping) {
      if (line.size() == capacity) {
        --input.start;
        file.restOfLineUnread = true;
        return result;
      }
      line.push_back(static_cast<char>(byte));
    }
    byte = nextByte(input, result);
  }
  if (byte == kCarriageReturn) {
    const int after = nextByte(input, result);
    if (after >= 0 && after != kLineFeed) --input.start;
  } else if (byte == kCtrlZ) {
    --input.start;  // Ctrl-Z marks the end of the text; it stays unread
  }
  if (skipping) return result == kResultOk ? readLineOf(file, capacity, line) : result;
  return result;
}

}  // namespace

TextFile describedFile(std::string_view role, std::string_view adviceWhenMissing) {
  TextFile file;
  file.role = role;
  file.adviceWhenMissing = adviceWhenMissing;
  return file;
}

int openForReading(TextFile& file, std::string_view path) {
  return openFile(file, path, FileMode::Reading, O_RDONLY);
}

int createForWriting(TextFile& file, std::string_view path) {
  return openFile(file, path, FileMode::Writing, O_WRONLY | O_CREAT | O_TRUNC);
}

int createReplacement(TextFile& file, std::string_view path) {
  // Opened where it is first, without emptying it: the same failures as
  // creating it in place stop here. A file that this makes is removed again
  // should the replacement not complete.
  int result = openFile(file, path, FileMode::Writing, O_WRONLY | O_CREAT | O_EXCL);
  const bool madeAnew = result == kResultOk;
  if (result == EEXIST) result = openFile(file, path, FileMode::Writing, O_WRONLY | O_CREAT);
  if (result != kResultOk || file.target != FileTarget::NamedFile) return result;
  if (madeAnew) file.replacedSlot = notePendingFile(file.name);
  struct stat status {};
  char target[PATH_MAX];
  std::string beside;
  if (fstat(file.descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      realpath(file.name.c_str(), target) != nullptr) {
    const std::string_view targetPath = target;
    const std::size_t slash = targetPath.rfind('/');
    beside = std::string(targetPath.substr(0, slash + 1)) + "." +
             std::string(targetPath.substr(slash + 1)) + ".XXXXXX";
  }
  const int newFile = beside.empty() ? -1 : mkostemp(beside.data(), O_CLOEXEC);
  if (newFile >= 0) file.replacementSlot = notePendingFile(beside);
  if (newFile < 0) {
    // In place, as creating it does.
    forgetPendingFile(file.replacedSlot);
    if (ftruncate(file.descriptor, 0) == 0 || !S_ISREG(status.st_mode)) return kResultOk;
    const int error = errno;
    (void)closeFile(file);
    return failed(file, error, "create", error);
  }
  // The new file takes the old one's owner, where the system allows it, and
  // its permissions; failing that it stays private.
  (void)fchown(newFile, status.st_uid, status.st_gid);
  (void)fchmod(newFile, status.st_mode & 07777);
  (void)close(file.descriptor);  // nothing was written through it
  file.descriptor = newFile;
  file.replacement = beside;
  file.replaced = target;
  file.replacedMadeAnew = madeAnew;
  return kResultOk;
}

namespace {

// A new file in the folder of `beside`, named after it where the name fits.
int makeFileBeside(const std::string& beside, std::string& made) {
  const std::size_t slash = beside.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : beside.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? beside : beside.substr(slash + 1);
  made = folder + "." + base + ".XXXXXX";
  if (base.size() + 8 > NAME_MAX) made = folder + ".corvander.XXXXXX";
  return mkostemp(made.data(), O_CLOEXEC);
}

mode_t creationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Makes the file ready to be written by its name, not yet opened, and finds
// where the name leads; a file that is no named file (standard output, the
// session's terminal) is open already.
int resolveForWriting(TextFile& file, std::string_view path, LinkEnd& end) {
  if (const int result = openFile(file, path, FileMode::Writing, 0, false); result != kResultOk) {
    return result;
  }
  if (file.target != FileTarget::NamedFile) return kResultOk;
  file.mode = FileMode::Closed;
  std::string_view why;
  if (const int result = followLinks(file.name, end, why); result != kResultOk) {
    return failed(file, result, "create", result, why);
  }
  return kResultOk;
}

}  // namespace

int createWhole(TextFile& file, std::string_view path) {
  LinkEnd end;
  if (const int result = resolveForWriting(file, path, end); result != kResultOk) return result;
  if (file.target != FileTarget::NamedFile) return kResultOk;
  struct stat status {};
  if (end.exists && stat(end.path.c_str(), &status) != 0)
    return failed(file, errno, "create", errno);
  if (end.exists && S_ISDIR(status.st_mode)) return failed(file, EISDIR, "create", EISDIR);
  if (end.exists && !S_ISREG(status.st_mode)) {
    // A FIFO or a device takes the text as it comes.
    if (const int result = openDescriptor(end.path.c_str(), O_WRONLY | O_NOCTTY, file.descriptor);
        result != kResultOk) {
      return failed(file, result, "create", result == kStoppedBySignal ? 0 : result);
    }
    file.input.descriptor = file.descriptor;
    file.mode = FileMode::Writing;
    return kResultOk;
  }
  if (end.exists) {
    // The same refusal as writing it in place: a file that may not be written.
    int probe = -1;
    if (const int result = openDescriptor(end.path.c_str(), O_WRONLY | O_NOCTTY, probe);
        result != kResultOk) {
      return failed(file, result, "create", result == kStoppedBySignal ? 0 : result);
    }
    (void)close(probe);
  }
  std::string beside;
  const int newFile = makeFileBeside(end.path, beside);
  if (newFile < 0) {
    return failed(file, errno, "create", errno, "no new file can be made beside it");
  }
  file.replacementSlot = notePendingFile(beside);
  if (end.exists) {
    // The new file takes the old one's owner, where the system allows it,
    // and its permissions.
    (void)fchown(newFile, status.st_uid, status.st_gid);
    (void)fchmod(newFile, status.st_mode & 07777);
  } else {
    (void)fchmod(newFile, creationMode());
  }
  file.descriptor = newFile;
  file.input.descriptor = newFile;
  file.replacement = beside;
  file.replaced = end.path;
  file.replacedMadeAnew = false;
  file.mode = FileMode::Writing;
  return kResultOk;
}

namespace {

// A file of this size holds no text: nothing, or only a byte-order mark (a
// spreadsheet's).
bool holdsNothing(int descriptor, off_t size) {
  char start[kByteOrderMark.size()] = {};
  return size == 0 || (size == static_cast<off_t>(sizeof start) &&
                       pread(descriptor, start, sizeof start, 0) == size &&
                       std::string_view(start, sizeof start) == kByteOrderMark);
}

}  // namespace

int openForAppending(TextFile& file, std::string_view path, bool& wasEmpty) {
  wasEmpty = true;
  LinkEnd end;
  if (const int result = resolveForWriting(file, path, end); result != kResultOk) return result;
  if (file.target != FileTarget::NamedFile) return kResultOk;
  // Made only where nothing is; what is there is never followed again. A
  // plain file is opened for reading too, so that its end can be looked at;
  // a FIFO or a device for writing alone.
  struct stat found {};
  const bool plain = !end.exists || (stat(end.path.c_str(), &found) == 0 && S_ISREG(found.st_mode));
  const int flags = O_APPEND | O_NOCTTY | (end.kernelLink ? 0 : O_NOFOLLOW);
  int result = EEXIST;
  if (!end.exists) {
    result = openDescriptor(end.path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, file.descriptor);
  }
  const bool madeAnew = result == kResultOk;
  if (result == EEXIST && plain)
    result = openDescriptor(end.path.c_str(), O_RDWR | flags, file.descriptor);
  if (result == EEXIST || (plain && result == EACCES)) {
    result = openDescriptor(end.path.c_str(), O_WRONLY | flags, file.descriptor);
  }
  if (result != kResultOk) {
    file.descriptor = -1;
    return failed(file, result, end.exists ? "open" : "create",
                  result == kStoppedBySignal ? 0 : result);
  }
  // A table this run made goes again should the run end before its first
  // row, unless another run has written to it meanwhile.
  if (madeAnew) file.replacedSlot = notePendingFile(end.path, PendingRemoval::WhenEmpty);
  file.input.descriptor = file.descriptor;
  file.mode = FileMode::Writing;
  struct stat status {};
  wasEmpty = fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
             holdsNothing(file.descriptor, status.st_size);
  return kResultOk;
}

int readFirstLine(TextFile& file, std::string& line) {
  line.clear();
  struct stat status {};
  if (file.target != FileTarget::NamedFile || fstat(file.descriptor, &status) != 0 ||
      !S_ISREG(status.st_mode)) {
    return kResultOk;
  }
  char bytes[kFileBufferSize];
  const ssize_t got = pread(file.descriptor, bytes, sizeof bytes, 0);
  // A file that may be written but not read keeps what it holds unread.
  if (got < 0) return errno == EBADF ? kResultOk : failed(file, errno, "read", errno);
  const std::string_view text(bytes, static_cast<std::size_t>(got));
  line = text.substr(0, text.find('\n'));
  return kResultOk;
}

int appendWhole(TextFile& file, std::string_view header, std::string_view row) {
  if (file.mode != FileMode::Writing) return failed(file, kFileNotOpen, "write", 0);
  struct stat status {};
  const bool plain = file.target == FileTarget::NamedFile && fstat(file.descriptor, &status) == 0 &&
                     S_ISREG(status.st_mode);
  if (!plain) {
    // A FIFO or a terminal: the header goes out once.
    file.output = file.appendedBefore ? std::string_view() : header;
    file.output += row;
    file.appendedBefore = true;
    return flushBuffer(file);
  }
  // Under the lock from the look at its end to the end of the row: any
  // number of writers leave one header and every row whole.
  if (flock(file.descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return failed(file, kWriteNotCompleted, "write", errno);
    if (!file.lockWaitTold) {
      file.lockWaitTold = true;
      const std::string words = "corvander: waiting for another program's lock on " +
                                std::string(file.role) + " '" + escapedText(file.name) + "'\n";
      if (sayOnStandardError(words) == kStoppedBySignal) return kStoppedBySignal;
    }
    while (flock(file.descriptor, LOCK_EX) != 0) {
      if (errno != EINTR) return failed(file, kWriteNotCompleted, "write", errno);
      if (terminationSignal != 0) return kStoppedBySignal;
    }
  }
  int result = kResultOk;
  if (fstat(file.descriptor, &status) != 0)
    result = failed(file, kWriteNotCompleted, "write", errno);
  const off_t size = status.st_size;
  if (result == kResultOk) {
    file.output.clear();
    char last = '\n';
    if (holdsNothing(file.descriptor, size)) {
      file.output = header;
    } else if (pread(file.descriptor, &last, 1, size - 1) == 1 && last != '\n') {
      file.output = '\n';  // the row before it had no line end
    }
    file.output += row;
    errno = 0;
    result = writeAll(file.descriptor, file.output);
    if (result != kResultOk) {
      const int error = errno;
      // As it was before this row.
      while (ftruncate(file.descriptor, size) != 0 && errno == EINTR) {
      }
      result = failed(file, result, "write", error);
    }
    file.output.clear();
  }
  (void)flock(file.descriptor, LOCK_UN);
  if (result == kResultOk) forgetPendingFile(file.replacedSlot);
  return result;
}

int flushFile(TextFile& file) {
  if (file.mode != FileMode::Writing) return failed(file, kFileNotOpen, "write", 0);
  return flushBuffer(file);
}

int readLine(TextFile& file, std::size_t capacity, std::string& line) {
  if (file.mode != FileMode::Reading) return failed(file, kFileNotOpen, "read", 0);
  const int result = readLineOf(file, capacity, line);
  if (result == kResultOk || result == kStoppedBySignal) return result;
  return failed(file, result, "read", result);
}

int writeText(TextFile& file, std::string_view text, int width) {
  if (file.mode != FileMode::Writing) return failed(file, kFileNotOpen, "write", 0);
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) file.output.push_back(' ');
  file.output.append(text);
  if (file.output.size() >= kFileBufferSize) return flushBuffer(file);
  return kResultOk;
}

int writeThrough(TextFile& file, std::string_view text) {
  if (file.mode != FileMode::Writing) return failed(file, kFileNotOpen, "write", 0);
  if (const int result = flushBuffer(file); result != kResultOk) return result;
  return text.empty() ? kResultOk : sendBytes(file, text);
}

int writeWaiting(TextFile& file) {
  if (file.mode != FileMode::Writing) return failed(file, kFileNotOpen, "write", 0);
  if (file.output.size() >= kFileBufferSize) return flushBuffer(file);
  return kResultOk;
}

int writeInteger(TextFile& file, long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return writeText(file, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

int writeLine(TextFile& file) { return writeText(file, "\r\n"); }

int writeTextLine(TextFile& file, std::string_view text) {
  if (const int result = writeText(file, text); result != kResultOk) return result;
  return writeLine(file);
}

int closeFile(TextFile& file) {
  if (file.mode == FileMode::Closed) return failed(file, kFileNotOpen, "close", 0);
  int result = kResultOk;
  if (file.mode == FileMode::Writing) result = flushBuffer(file);
  // A replacement must be on the disk before it takes the old file's place.
  if (result == kResultOk && !file.replacement.empty() && fsync(file.descriptor) != 0) {
    result = failed(file, kWriteNotCompleted, "write", errno);
    discardReplacement(file);
  }
  // An interrupted close has still closed the file.
  if (file.target == FileTarget::NamedFile && close(file.descriptor) != 0 && result == kResultOk) {
    if (errno != EINTR) {
      result = failed(file, kWriteNotCompleted, "close", errno);
    } else if (terminationSignal != 0) {
      result = kStoppedBySignal;
    }
  }
  if (!file.replacement.empty()) {
    if (result == kResultOk && rename(file.replacement.c_str(), file.replaced.c_str()) != 0) {
      result = failed(file, kWriteNotCompleted, "replace", errno);
    }
    if (result != kResultOk) discardReplacement(file);
    forgetPendingFile(file.replacementSlot);
    forgetPendingFile(file.replacedSlot);
    file.replacement.clear();
  }
  file.mode = FileMode::Closed;
  file.descriptor = -1;
  file.target = FileTarget::NamedFile;
  file.output.clear();
  return result;
}

const FileFailure& lastFileFailure() { return failure; }

int noteFileFailure(const TextFile& file, int code, std::string_view operation, int errorNumber,
                    std::string_view detail) {
  return failed(file, code, operation, errorNumber, detail);
}
