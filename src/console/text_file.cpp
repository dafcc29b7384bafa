#include "console/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "console/runtime_error.h"

namespace {

bool deferring = false;
std::string deferredOutput;

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = 26;

int writeAll(int descriptor, std::string_view data) {
  while (!data.empty()) {
    const ssize_t done = write(descriptor, data.data(), data.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return kWriteNotCompleted;
    data.remove_prefix(static_cast<std::size_t>(done));
  }
  return kResultOk;
}

int flushBuffer(TextFile& file) {
  if (file.buffer.empty()) return kResultOk;
  int result = kResultOk;
  if (file.standardStream && deferring) {
    deferredOutput += file.buffer;
  } else {
    result = writeAll(file.descriptor, file.buffer);
  }
  file.buffer.clear();
  return result;
}

// A name with a NUL in it would open some other file than the one named.
bool nameIsUsable(std::string_view path) { return path.find('\0') == std::string_view::npos; }

int openDescriptor(TextFile& file, std::string_view path, FileMode mode, int flags) {
  if (file.mode != FileMode::Closed) {
    if (const int result = closeFile(file); result != kResultOk) return result;
  }
  file = TextFile{};
  file.name = std::string(path);
  if (path.empty()) {
    file.descriptor = mode == FileMode::Reading ? STDIN_FILENO : STDOUT_FILENO;
    file.standardStream = true;
  } else {
    if (!nameIsUsable(path)) return EINVAL;
    int descriptor;
    do {
      descriptor = open(file.name.c_str(), flags | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return errno;
    file.descriptor = descriptor;
  }
  file.mode = mode;
  return kResultOk;
}

// Next byte of a file open for reading, or -1 at its end; errors in `result`.
int nextByte(TextFile& file, int& result) {
  if (file.readPosition == file.buffer.size()) {
    if (file.endOfFile) return -1;
    file.buffer.resize(kFileBufferSize);
    ssize_t got;
    do {
      got = read(file.descriptor, file.buffer.data(), kFileBufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      result = errno;
      got = 0;
    }
    file.buffer.resize(static_cast<std::size_t>(got));
    file.readPosition = 0;
    if (got == 0) {
      file.endOfFile = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(file.buffer[file.readPosition++]);
}

void unreadByte(TextFile& file) { --file.readPosition; }

}  // namespace

int openForReading(TextFile& file, std::string_view path) {
  return openDescriptor(file, path, FileMode::Reading, O_RDONLY);
}

int createForWriting(TextFile& file, std::string_view path) {
  return openDescriptor(file, path, FileMode::Writing, O_WRONLY | O_CREAT | O_TRUNC);
}

int readLine(TextFile& file, std::size_t capacity, std::string& line) {
  if (file.mode != FileMode::Reading) return kFileNotOpen;
  line.clear();
  int result = kResultOk;
  int byte = nextByte(file, result);
  const bool skipping = file.restOfLineUnread;
  file.restOfLineUnread = false;
  while (byte >= 0 && byte != kCarriageReturn && byte != kCtrlZ) {
    if (!skipping) {
      if (line.size() == capacity) {
        unreadByte(file);
        file.restOfLineUnread = true;
        return result;
      }
      line.push_back(static_cast<char>(byte));
    }
    byte = nextByte(file, result);
  }
  if (byte == kCarriageReturn) {
    if (nextByte(file, result) != kLineFeed && !file.endOfFile) unreadByte(file);
  } else if (byte == kCtrlZ) {
    unreadByte(file);  // Ctrl-Z marks the end of the text; it stays unread
  }
  if (skipping) return result == kResultOk ? readLine(file, capacity, line) : result;
  return result;
}

int writeText(TextFile& file, std::string_view text, int width) {
  if (file.mode != FileMode::Writing) return kFileNotOpen;
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) file.buffer.push_back(' ');
  file.buffer.append(text);
  if (file.buffer.size() >= kFileBufferSize) return flushBuffer(file);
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
  if (file.mode == FileMode::Closed) return kFileNotOpen;
  int result = kResultOk;
  if (file.mode == FileMode::Writing) result = flushBuffer(file);
  if (!file.standardStream && close(file.descriptor) != 0 && result == kResultOk) {
    result = errno == EINTR ? kResultOk : kWriteNotCompleted;
  }
  file.mode = FileMode::Closed;
  file.descriptor = -1;
  file.standardStream = false;
  file.buffer.clear();
  return result;
}

void deferStandardOutput(bool on) { deferring = on; }

void releaseDeferredStandardOutput() {
  deferring = false;
  if (deferredOutput.empty()) return;
  (void)writeAll(STDOUT_FILENO, deferredOutput);
  deferredOutput.clear();
}
