#include "console/line_mode.h"

#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>

#include "console/runtime_error.h"
#include "console/text_console.h"

namespace {

std::deque<Key> pendingKeys;
char inputBuffer[4096];
ssize_t inputLength = 0;
ssize_t inputPosition = 0;
bool inputEnded = false;

// One byte of standard input, or -1 at its end (or on a failed read).
int nextInputByte() {
  if (inputPosition == inputLength) {
    if (inputEnded) return -1;
    ssize_t got;
    do {
      got = read(STDIN_FILENO, inputBuffer, sizeof inputBuffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      inputEnded = true;
      return -1;
    }
    inputLength = got;
    inputPosition = 0;
  }
  return static_cast<unsigned char>(inputBuffer[inputPosition++]);
}

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t done = write(fd, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;  // a lost transcript costs nothing but the view
    text.remove_prefix(static_cast<std::size_t>(done));
  }
}

}  // namespace

void startLineMode() { console.keepTranscript = true; }

void flushTranscript() {
  if (console.transcript.empty()) return;
  // Plain text only: control bytes from files never reach the reader's terminal.
  for (char& c : console.transcript) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\n' && (byte < 32 || byte > 126)) c = '?';
  }
  writeAll(STDERR_FILENO, console.transcript);
  console.transcript.clear();
}

int lineModeReadKey(Key& key) {
  if (pendingKeys.empty()) {
    flushTranscript();
    int byte = nextInputByte();
    if (byte < 0) return kEndOfConsoleInput;
    // Only printable characters are typed (a CR before the LF is not); the
    // rest of a line past the editor's limit is dropped unread.
    std::size_t typed = 0;
    while (byte >= 0 && byte != '\n') {
      const Key next = keyForByte(static_cast<unsigned char>(byte));
      if (next.kind == KeyKind::Character && typed < kTypedLineLimit) {
        pendingKeys.push_back(next);
        ++typed;
      }
      byte = nextInputByte();
    }
    pendingKeys.push_back(Key{KeyKind::Enter, 0});
  }
  key = pendingKeys.front();
  pendingKeys.pop_front();
  return kResultOk;
}
