// The console's readLine and readInteger on scripted keys, in a few windows,
// checked against a plain model of the line editor; with the first byte's
// high bit set, with UTF-8 characters as a UTF-8 locale has them.
#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/character_set.h"
#include "console/key_script.h"
#include "console/result_codes.h"
#include "console/text_console.h"
#include "fuzz_check.h"

namespace {

// Runs the same keys through the console and through a small model, and aborts when they disagree.
// The header bytes choose the window, colours, cursor and the sequence of reads; the remaining
// bytes are the script. After each read the result, the number of keys consumed and the screen are
// compared, so a wrong read cannot shift later ones unnoticed. The run ends when the console
// reports the end of its input, which must be where the model finds no further Enter.
constexpr std::size_t kHeaderSize = 8;  // window, cursor x and y, operations, four capacities
constexpr char kOutside = '#';

// Corners are 1-based and inclusive: {1, 25, 1, 25} is a single cell, {3, 2, 6, 3} four columns by
// two rows.
const ConsoleWindow kWindows[] = {
    {1, 1, 80, 25}, {4, 1, 74, 19}, {40, 18, 40, 19}, {80, 1, 80, 25},
    {1, 25, 1, 25}, {3, 2, 6, 3},   {10, 5, 19, 9},
};

bool printable(char c) { return c >= 32 && c <= 126; }

bool utf8 = false;  // the keys of this run hold UTF-8 characters

// A typed line's characters as one text.
std::string joined(const std::vector<std::string>& characters, std::size_t count) {
  // count limits characters, not bytes: with a count of 2, a two-byte character followed by "ab"
  // gives three bytes.
  std::string text;
  for (std::size_t i = 0; i < count && i < characters.size(); ++i) text += characters[i];
  return text;
}

// The editor's rules on the script: the typed line's characters, or none
// when the keys ran out before an Enter.
std::optional<std::vector<std::string>> modelCharacters(std::string_view keys, std::size_t& at) {
  std::vector<std::string> typed;
  while (at < keys.size()) {
    const auto byte = static_cast<unsigned char>(keys[at]);
    if (utf8 && byte >= 0x80) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(keys.data()) + at;
      const Utf8Sequence sequence = utf8SequenceAt({bytes, keys.size() - at});
      // A malformed sequence is passed over one byte at a time, so the loop still advances.
      const std::size_t length = sequence.length == 0 ? 1 : sequence.length;
      // Once 126 characters are held, further ones are consumed but dropped until something is
      // deleted.
      if (sequence.length > 0 && takesOneCell(sequence.character) && typed.size() < 126) {
        typed.emplace_back(keys.substr(at, length));
      }
      at += length;
      continue;
    }
    const char c = keys[at++];
    // Either byte ends a line by itself, so CR LF gives the typed line and then an empty one.
    if (c == '\r' || c == '\n') return typed;
    if (c == '\b' || c == '\x7f') {
      // One element is one whole character, so a multi-byte character goes in a single step; on an
      // empty line nothing happens.
      if (!typed.empty()) typed.pop_back();
    } else if (c == '\x1b') {
      typed.clear();
    } else if (printable(c) && typed.size() < 126) {
      typed.emplace_back(1, c);
    }
  }
  // An unfinished line is discarded, though its keys count as taken: at is now keys.size().
  return std::nullopt;
}

std::optional<std::string> modelLine(std::string_view keys, std::size_t& at) {
  const auto characters = modelCharacters(keys, at);
  if (!characters) return std::nullopt;
  return joined(*characters, characters->size());
}

struct ModelInteger {
  bool isInteger = false;
  long value = 0;
};

// The first word of the first line that has one, as a saturated number.
std::optional<ModelInteger> modelInteger(std::string_view keys, std::size_t& at) {
  for (;;) {
    const std::optional<std::string> typed = modelLine(keys, at);
    if (!typed) return std::nullopt;
    const std::size_t start = typed->find_first_not_of(' ');
    // Empty and blank lines are consumed without an answer, so one call may take several lines.
    if (start == std::string::npos) continue;
    std::string_view word = std::string_view(*typed).substr(start);
    word = word.substr(0, word.find(' '));
    const bool negative = word.front() == '-';
    std::string_view digits = word;
    if (word.front() == '-' || word.front() == '+') digits.remove_prefix(1);
    ModelInteger result;
    // A sign alone, "12x" and "+-5" are not integers, as at most one sign is removed before the
    // digits are tested.
    result.isInteger = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    if (!result.isInteger) return result;
    // from_chars takes a minus but no plus.
    const std::string text = (negative ? "-" : "") + std::string(digits);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result.value);
    FUZZ_CHECK(end == text.data() + text.size());
    // On overflow from_chars still passes over all the digits, so the check above holds, but it
    // leaves the value unchanged; the limit has to be set here.
    if (error == std::errc::result_out_of_range) result.value = negative ? LONG_MIN : LONG_MAX;
    return result;
  }
}

// The cursor inside the window, and nothing written outside it.
void checkConsole() {
  const ConsoleWindow& window = console.window;
  // The console's cursor counts from 1 within the window, the view's from 0 on the screen. In
  // window {40, 18, 40, 19} cursorX can only be 1, and the view's column 39.
  FUZZ_CHECK(console.cursorX >= 1 && console.cursorX <= window.x2 - window.x1 + 1);
  FUZZ_CHECK(console.cursorY >= 1 && console.cursorY <= window.y2 - window.y1 + 1);
  const ScreenView view = consoleView();
  FUZZ_CHECK(view.cursorColumn >= window.x1 - 1 && view.cursorColumn <= window.x2 - 1);
  FUZZ_CHECK(view.cursorRow >= window.y1 - 1 && view.cursorRow <= window.y2 - 1);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const bool inside =
          column >= window.x1 && column <= window.x2 && row >= window.y1 && row <= window.y2;
      if (!inside) FUZZ_CHECK(screenCell(column, row) == (ConsoleCell{kOutside, 7, 0}));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Which characters take one cell.
  FUZZ_CHECK(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  // The model and the console must agree on the character set, so both are set from this bit for
  // each input.
  utf8 = (data[0] & 0x80) != 0;
  setCharactersUtf8(utf8);
  const std::string_view keys(reinterpret_cast<const char*>(data) + kHeaderSize,
                              size - kHeaderSize);
  const std::uint8_t operations = data[3];
  const std::size_t capacities[4] = {data[4], data[5], data[6], data[7]};

  // Console state outlives one input, so each run starts by resetting it and ending any earlier
  // script.
  resetConsole();
  stopScriptedKeys();
  // The whole screen is marked before the window is set; clearing then affects the inside only,
  // and any other changed cell shows a stray write.
  for (auto& row : console.cells) row.fill(ConsoleCell{kOutside, 7, 0});
  // Choices 0 to 6 index the table; 7 builds a window from the header's corner to the bottom right
  // of the screen, so its corners are always in order.
  const std::size_t choice = (data[0] & 0x7F) % (std::size(kWindows) + 1);
  const ConsoleWindow window =
      choice < std::size(kWindows)
          ? kWindows[choice]
          : ConsoleWindow{1 + data[1] % kScreenColumns, 1 + data[2] % kScreenRows, kScreenColumns,
                          kScreenRows};
  FUZZ_CHECK(setWindow(window.x1, window.y1, window.x2, window.y2) == kResultOk);
  FUZZ_CHECK(setTextColour(operations & 15) == kResultOk);
  FUZZ_CHECK(setBackgroundColour(operations >> 4) == kResultOk);
  FUZZ_CHECK(clearWindow() == kResultOk);
  // The position may lie beyond a small window; the call must still succeed and leave the cursor
  // inside, which the next check confirms.
  FUZZ_CHECK(moveCursor(1 + data[1] % 80, 1 + data[2] % 25) == kResultOk);
  checkConsole();

  scriptKeys(keys);
  std::size_t at = 0;  // keys the model has taken
  // No bound is needed: each successful read consumes at least one Enter.
  for (unsigned call = 0;; ++call) {
    // Bit call % 8 picks the read: with operations 0x02, calls 1, 9, 17 and so on read an integer
    // and the others a line.
    if ((operations >> (call % 8) & 1) == 0) {
      const std::size_t capacity = capacities[call % 4];
      // Old text in the string must be replaced, even when the line typed is empty.
      std::string line = "junk";
      const int result = readLine(capacity, line);
      const auto model = modelCharacters(keys, at);
      if (result == kEndOfConsoleInput) {
        FUZZ_CHECK(!model);
        break;
      }
      FUZZ_CHECK(result == kResultOk && model);
      FUZZ_CHECK(std::all_of(line.begin(), line.end(), [](char c) {
        return printable(c) || (utf8 && static_cast<unsigned char>(c) >= 0x80);
      }));
      // The capacity cuts only the text returned; the rest of the line is consumed too, as the key
      // count below requires.
      FUZZ_CHECK(line == joined(*model, capacity));
    } else {
      bool isInteger = false;
      long value = 0;
      const int result = readInteger(isInteger, value);
      const std::optional<ModelInteger> model = modelInteger(keys, at);
      if (result == kEndOfConsoleInput) {
        FUZZ_CHECK(!model);
        break;
      }
      FUZZ_CHECK(result == kResultOk && model);
      FUZZ_CHECK(isInteger == model->isInteger);
      if (isInteger) FUZZ_CHECK(value == model->value);
    }
    FUZZ_CHECK(scriptedKeysLeft() == keys.size() - at);
    checkConsole();
  }
  // The breaks skip the count inside the loop, so the final unfinished line is checked here.
  FUZZ_CHECK(at == keys.size() && scriptedKeysLeft() == 0);
  checkConsole();
  stopScriptedKeys();
  return 0;
}
