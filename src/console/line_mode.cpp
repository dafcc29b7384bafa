#include "console/line_mode.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <deque>

#include "console/byte_io.h"
#include "console/character_set.h"
#include "console/key_decoder.h"
#include "console/result_codes.h"

namespace {

// Past this much the dialogue goes out even while input is still buffered.
constexpr std::size_t kTranscriptLimit = 1 << 16;

struct LineModeState {
  bool active = false;
  bool inputEchoed = false;  // the terminal of standard input echoes it onto standard error's
  std::string transcript;
  std::deque<Key> pendingKeys;
  ByteReader input{STDIN_FILENO};
};

LineModeState lineMode;

// What each byte of the dialogue is sent as: itself where printable or a line
// end, '?' otherwise.
constexpr auto kShownAs = [] {
  std::array<char, 256> shown{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    shown[b] = b == '\n' || isPrintableByte(b) ? static_cast<char>(b) : '?';
  }
  return shown;
}();

// Whether standard input is a terminal that echoes what is typed, and
// standard error shows on that same terminal.
bool inputEchoedOnStandardError() {
  termios modes{};
  struct stat input {};
  struct stat error {};
  return tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ECHO) != 0 &&
         fstat(STDIN_FILENO, &input) == 0 && fstat(STDERR_FILENO, &error) == 0 &&
         S_ISCHR(input.st_mode) && S_ISCHR(error.st_mode) && input.st_rdev == error.st_rdev;
}

}  // namespace

void startLineMode() {
  lineMode.active = true;
  lineMode.inputEchoed = inputEchoedOnStandardError();
}

void stopLineMode() {
  lineMode.active = false;
  lineMode.transcript.clear();
}

void transcribe(std::string_view text) {
  if (lineMode.active) lineMode.transcript.append(text);
}

void transcribeAnswer(std::string_view typed) {
  if (lineMode.inputEchoed) return;
  transcribe(typed);
  transcribe("\n");
}

std::string& transcript() { return lineMode.transcript; }

namespace {

// With UTF-8, the characters of one cell stay; every other byte from 0x80 on
// is shown as '?'.
void showUtf8(std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    if (bytes[at] < 0x80) {
      text[at] = kShownAs[bytes[at]];
      ++at;
      continue;
    }
    const Utf8Sequence sequence = utf8SequenceAt({bytes + at, text.size() - at});
    if (sequence.length > 0 && takesOneCell(sequence.character)) {
      at += sequence.length;
    } else {
      text[at++] = '?';
    }
  }
}

}  // namespace

int flushTranscript() {
  if (lineMode.transcript.empty()) return kResultOk;
  // Plain text only: control bytes from files never reach the reader's terminal.
  if (charactersAreUtf8()) {
    showUtf8(lineMode.transcript);
  } else {
    for (char& c : lineMode.transcript) c = kShownAs[static_cast<unsigned char>(c)];
  }
  const int result = writeAll(STDERR_FILENO, lineMode.transcript);
  lineMode.transcript.clear();
  return result == kStoppedBySignal ? result : kResultOk;
}

int lineModeReadKey(Key& key) {
  if (lineMode.pendingKeys.empty()) {
    if (!hasUnreadBytes(lineMode.input) || lineMode.transcript.size() > kTranscriptLimit) {
      if (const int result = flushTranscript(); result != kResultOk) return result;
    }
    int result = kResultOk;
    int byte = nextByte(lineMode.input, result);
    if (result == kStoppedBySignal) return result;
    if (byte < 0) return kEndOfConsoleInput;
    // Only printable characters are typed (a CR before the LF is not), with
    // UTF-8 those of one cell too, their bytes gathered first; the rest of a
    // line past the editor's limit is dropped unread.
    const bool utf8 = charactersAreUtf8();
    std::size_t typed = 0;
    std::array<unsigned char, 4> sequence{};
    std::size_t gathered = 0;
    const auto take = [&](const Key& next) {
      if (next.kind == KeyKind::Character && typed < kTypedLineLimit) {
        lineMode.pendingKeys.push_back(next);
        ++typed;
      }
    };
    // The keys of the bytes gathered, all of them at the line's end.
    const auto takeGathered = [&](bool lineEnded) {
      while (gathered > 0) {
        const DecodedKey decoded = decodeUtf8Key({sequence.data(), gathered}, lineEnded);
        if (decoded.needMoreBytes) return;
        take(decoded.key);
        std::copy(sequence.begin() + static_cast<std::ptrdiff_t>(decoded.used),
                  sequence.begin() + static_cast<std::ptrdiff_t>(gathered), sequence.begin());
        gathered -= decoded.used;
        // A byte that cut a sequence short is a key of its own.
        if (gathered > 0 && sequence[0] < 0x80) {
          take(keyForByte(sequence[0]));
          std::copy(sequence.begin() + 1, sequence.begin() + static_cast<std::ptrdiff_t>(gathered),
                    sequence.begin());
          --gathered;
        }
      }
    };
    while (byte >= 0 && byte != '\n') {
      if (utf8 && (byte >= 0x80 || gathered > 0)) {
        sequence[gathered++] = static_cast<unsigned char>(byte);
        takeGathered(false);
      } else {
        take(keyForByte(static_cast<unsigned char>(byte)));
      }
      // The rest of a line that is still coming is waited for: the dialogue
      // goes out first.
      if (!hasUnreadBytes(lineMode.input)) {
        if (const int flushed = flushTranscript(); flushed != kResultOk) return flushed;
      }
      byte = nextByte(lineMode.input, result);
      if (result == kStoppedBySignal) return result;
    }
    takeGathered(true);
    lineMode.pendingKeys.push_back(Key{KeyKind::Enter, 0, {}});
  }
  key = lineMode.pendingKeys.front();
  lineMode.pendingKeys.pop_front();
  return kResultOk;
}
