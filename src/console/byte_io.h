// The low-level pieces every file and terminal operation shares: writing all
// of a text, reading ahead into a buffer, and the rule for interrupted calls.
#pragma once

#include <csignal>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The terminating signal that has arrived, 0 while none has. Set by the
// terminal's signal handler; a call that a signal interrupts is retried
// unless this is set, in which case it gives kStoppedBySignal.
extern volatile std::sig_atomic_t terminationSignal;

// Called when a signal may have cut short a call that waits, before it is
// tried again: the terminal serves Ctrl-Z there at once. False drops the rest
// of the call (a frame for a terminal that is redrawn anyway).
extern bool (*onInterruptedWait)();

// Writes every byte, retrying interrupted and partial writes. Result 0,
// kWriteNotCompleted, or kStoppedBySignal.
[[nodiscard]] int writeAll(int descriptor, std::string_view data);

// open(2) with the same rule for interruptions. Result 0, the errno of a
// failed open, or kStoppedBySignal.
[[nodiscard]] int openDescriptor(const char* path, int flags, int& descriptor);

constexpr std::size_t kReadAheadSize = 4096;

// Bytes read ahead from a descriptor; those from `start` to `end` are unread.
struct ByteReader {
  int descriptor = -1;
  unsigned char bytes[kReadAheadSize]{};
  std::size_t start = 0;
  std::size_t end = 0;
  bool ended = false;  // the descriptor gave its end (or failed)
};

// Reads once more after the unread bytes, moving them to the front first.
// Result 0 (ended is set at the end of the data), the errno of a failed
// read, or kStoppedBySignal.
[[nodiscard]] int fillReader(ByteReader& reader);

// The next byte, reading ahead when none is left; -1 at the end, with a
// failure left in `result`.
int nextByte(ByteReader& reader, int& result);

inline std::span<const unsigned char> unreadBytes(const ByteReader& reader) {
  return {reader.bytes + reader.start, reader.end - reader.start};
}
inline bool hasUnreadBytes(const ByteReader& reader) { return reader.start < reader.end; }

// Printable bytes as they are, others as \xNN: a text from outside, such as
// a path or an argument, shown on one line.
std::string escapedText(std::string_view text);
