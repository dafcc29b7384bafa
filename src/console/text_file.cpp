#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "console/pending_files.h"
#include "console/result_codes.h"
#include "console/standard_output.h"

namespace {

FileFailure failure;

// Keeps what failed for the words after the report; passes the code on.
int failed(const TextFile& file, int code, std::string_view operation, int errorNumber) {
  failure = FileFailure{code, operation, file.name, file.role, file.adviceWhenMissing, errorNumber};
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

int flushBuffer(TextFile& file) {
  if (file.output.empty()) return kResultOk;
  errno = 0;
  int result = file.target == FileTarget::NamedFile ? writeAll(file.descriptor, file.output)
                                                    : writeStandardOutput(file.output, file.target);
  if (result != kResultOk) {
    result = failed(file, result, "write", errno);
    discardReplacement(file);
  }
  file.output.clear();
  return result;
}

// A name with a NUL in it would open some other file than the one named.
bool nameIsUsable(std::string_view path) { return path.find('\0') == std::string_view::npos; }

int openFile(TextFile& file, std::string_view path, FileMode mode, int flags) {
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
    if (const int result = openDescriptor(file.name.c_str(), flags, file.descriptor);
        result != kResultOk) {
      file.descriptor = -1;
      return failed(file, result, operation, result == kStoppedBySignal ? 0 : result);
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

int openForAppending(TextFile& file, std::string_view path, bool& wasEmpty) {
  if (const int result = openFile(file, path, FileMode::Writing, O_WRONLY | O_CREAT | O_APPEND);
      result != kResultOk) {
    return result;
  }
  struct stat status {};
  wasEmpty = file.target != FileTarget::NamedFile || fstat(file.descriptor, &status) != 0 ||
             !S_ISREG(status.st_mode) || status.st_size == 0;
  return kResultOk;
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
