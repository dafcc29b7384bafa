/*
 * Wraps write, open and read so that a signal in mid-call either ends the operation with
 * kStoppedBySignal or, once onInterruptedWait has run, lets it go on. nextByte hands out bytes
 * from a ByteReader and calls fillReader only when no unread byte is left.
 */
#include "console/byte_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/key.h"
#include "console/result_codes.h"

volatile std::sig_atomic_t terminationSignal = 0;
bool (*onInterruptedWait)() = nullptr;

namespace {

// An interrupted call is tried again unless the program is to end.
bool retryAfterInterruption() { return errno == EINTR && terminationSignal == 0; }
bool stoppedBySignal() { return errno == EINTR && terminationSignal != 0; }
bool goOnAfterInterruption() { return onInterruptedWait == nullptr || onInterruptedWait(); }

}  // namespace

int writeAll(int descriptor, std::string_view data) {
  while (!data.empty()) {
    const ssize_t done = write(descriptor, data.data(), data.size());
    if (done > 0) {
      data.remove_prefix(static_cast<std::size_t>(done));
      if (data.empty()) break;
    } else if (done == 0 || !retryAfterInterruption()) {
      return done < 0 && stoppedBySignal() ? kStoppedBySignal : kWriteNotCompleted;
    }
    // Interrupted, or cut short, perhaps by a signal.
    if (!goOnAfterInterruption()) break;
    // Tested after a short write too: a signal that comes once some bytes are out gives a count,
    // not EINTR.
    if (terminationSignal != 0) return kStoppedBySignal;
  }
  return kResultOk;
}

int openDescriptor(const char* path, int flags, int& descriptor) {
  for (;;) {
    descriptor = open(path, flags | O_CLOEXEC, 0666);
    if (descriptor >= 0) return kResultOk;
    if (retryAfterInterruption()) {
      (void)goOnAfterInterruption();
      if (terminationSignal != 0) return kStoppedBySignal;
      continue;
    }
    return stoppedBySignal() ? kStoppedBySignal : errno;
  }
}

int fillReader(ByteReader& reader) {
  // With start 4000 and end 4096, the 96 unread bytes go to the front, which leaves room for 4000
  // more.
  if (reader.start > 0) {
    std::memmove(reader.bytes, reader.bytes + reader.start, reader.end - reader.start);
    reader.end -= reader.start;
    reader.start = 0;
  }
  // A read into a full buffer would ask for 0 bytes, and its 0 would be taken for the end of the
  // data.
  if (reader.end == kReadAheadSize) return kResultOk;
  for (;;) {
    const ssize_t got =
        read(reader.descriptor, reader.bytes + reader.end, kReadAheadSize - reader.end);
    if (got > 0) {
      reader.end += static_cast<std::size_t>(got);
      return kResultOk;
    }
    if (got < 0 && retryAfterInterruption()) {
      if (!goOnAfterInterruption()) return kResultOk;
      if (terminationSignal != 0) return kStoppedBySignal;
      continue;
    }
    reader.ended = true;
    if (got == 0) return kResultOk;
    return stoppedBySignal() ? kStoppedBySignal : errno;
  }
}

int nextByte(ByteReader& reader, int& result) {
  if (reader.start == reader.end) {
    if (reader.ended) return -1;
    if (const int filled = fillReader(reader); filled != kResultOk) result = filled;
    // Still empty means the end, a failure, a stop by a signal, or a wait that onInterruptedWait
    // cut off; the last leaves `result` and `ended` as they were.
    if (reader.start == reader.end) return -1;
  }
  return reader.bytes[reader.start++];
}

std::string escapedText(std::string_view text) {
  std::string out;
  for (const char character : text) {
    // A negative char would be widened to int and print as \xFFFFFFE9 instead of \xE9.
    const auto byte = static_cast<unsigned char>(character);
    if (isPrintableByte(byte)) {
      out.push_back(character);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}
