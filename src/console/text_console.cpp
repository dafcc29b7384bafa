#include "console/text_console.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "console/character_set.h"
#include "console/keyboard.h"
#include "console/line_mode.h"
#include "console/result_codes.h"

ConsoleState console;

namespace {

// Never starts again, so that no row gets a number it had before.
std::uint32_t lastRevision = 0;

int windowWidth() { return console.window.x2 - console.window.x1 + 1; }
int windowHeight() { return console.window.y2 - console.window.y1 + 1; }

// Every cell is reached through here: its row gets a new revision.
ConsoleCell& cellAt(int x, int y) {
  const int row = console.window.y1 + y - 2;
  console.revisions[static_cast<std::size_t>(row)] = ++lastRevision;
  return console.cells[row][console.window.x1 + x - 2];
}

ConsoleCell blankCell() {
  return ConsoleCell{' ', static_cast<std::uint8_t>(console.textColour),
                     static_cast<std::uint8_t>(console.backgroundColour)};
}

// The window's cells of one row (1-based within the window).
ConsoleCell* windowRow(int y) { return &cellAt(1, y); }

void fillWindowRow(int y, const ConsoleCell& cell) {
  std::fill_n(windowRow(y), windowWidth(), cell);
}

void scrollWindowUp() {
  if (!console.cellsKept) return;
  // Top to bottom, so that each row is copied upwards before it is overwritten itself.
  for (int y = 1; y < windowHeight(); ++y)
    std::copy_n(windowRow(y + 1), windowWidth(), windowRow(y));
  fillWindowRow(windowHeight(), blankCell());
}

void newRow() {
  console.cursorX = 1;
  if (console.cursorY < windowHeight()) {
    ++console.cursorY;
  } else {
    scrollWindowUp();
  }
}

// The bytes of the character at `at` that one cell shows: a UTF-8
// character of one cell, else a byte alone.
std::size_t cellBytesAt(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const Utf8Sequence sequence = utf8SequenceAt({bytes, text.size() - at});
  return sequence.length > 0 && takesOneCell(sequence.character) ? sequence.length : 1;
}

// Writes at the cursor in the current colours, a row's worth at a time;
// the last column moves the cursor on to the next row. Each byte takes a
// cell, or with UTF-8 each character of one cell.
void putCharacters(std::string_view text) {
  const bool utf8 = charactersAreUtf8();
  ConsoleCell written = blankCell();
  while (!text.empty()) {
    const std::size_t room = static_cast<std::size_t>(windowWidth() - console.cursorX + 1);
    ConsoleCell* cell = &cellAt(console.cursorX, console.cursorY);
    std::size_t count = 0;  // cells
    std::size_t used = 0;   // bytes
    for (; count < room && used < text.size(); ++count) {
      const std::size_t length = utf8 ? cellBytesAt(text, used) : 1;
      written.character = text[used];
      written.trailing = {};
      for (std::size_t i = 1; i < length; ++i) written.trailing[i - 1] = text[used + i];
      if (console.cellsKept) cell[count] = written;
      used += length;
    }
    text.remove_prefix(used);
    if (count == room) {
      newRow();
    } else {
      console.cursorX += static_cast<int>(count);
    }
  }
}

// The echo of a typed character.
void putKey(const Key& key) {
  ConsoleCell written = blankCell();
  written.character = key.character;
  written.trailing = key.trailing;
  if (console.cellsKept) cellAt(console.cursorX, console.cursorY) = written;
  if (console.cursorX == windowWidth()) {
    newRow();
  } else {
    ++console.cursorX;
  }
}

// A typed character's bytes onto the line.
void appendKey(std::string& typed, const Key& key) {
  typed.push_back(key.character);
  for (const char byte : key.trailing) {
    if (byte == 0) break;
    typed.push_back(byte);
  }
}

// The bytes of the last character of a typed line, which holds ASCII and
// whole UTF-8 characters.
std::size_t lastCharacterLength(const std::string& typed) {
  std::size_t start = typed.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(typed[start]) & 0xC0U) == 0x80U) --start;
  return typed.size() - start;
}

// Takes back the echo of one typed character; the cursor never leaves the
// window's first column to the left.
void eraseEcho() {
  if (console.cursorX <= 1) return;
  --console.cursorX;
  cellAt(console.cursorX, console.cursorY) = blankCell();
}

// The line editor behind readLine and readInteger.
int editLine(std::string& typed) {
  typed.clear();
  std::size_t characters = 0;
  for (;;) {
    Key key;
    if (const int result = readKey(consoleView(), key); result != kResultOk) return result;
    switch (key.kind) {
      case KeyKind::Character:
        if (characters < kTypedLineLimit) {
          appendKey(typed, key);
          ++characters;
          putKey(key);
        }
        break;
      case KeyKind::Backspace:
        if (!typed.empty()) {
          typed.resize(typed.size() - lastCharacterLength(typed));
          --characters;
          eraseEcho();
        }
        break;
      case KeyKind::Escape:
        while (!typed.empty()) {
          typed.resize(typed.size() - lastCharacterLength(typed));
          eraseEcho();
        }
        characters = 0;
        break;
      case KeyKind::Enter:
        transcribeAnswer(typed);
        newRow();
        return kResultOk;
      case KeyKind::Other: break;
    }
  }
}

}  // namespace

void resetConsole() {
  console = ConsoleState{};
  for (std::uint32_t& revision : console.revisions) revision = ++lastRevision;
}

int setWindow(int x1, int y1, int x2, int y2) {
  const auto onScreen = [](int x, int y) {
    return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows;
  };
  // An impossible window is ignored but still reported as success; the old window and cursor stay.
  if (x1 > x2 || y1 > y2 || !onScreen(x1, y1) || !onScreen(x2, y2)) return kResultOk;
  console.window = ConsoleWindow{x1, y1, x2, y2};
  // The old position might lie outside the new window.
  console.cursorX = 1;
  console.cursorY = 1;
  return kResultOk;
}

int clearWindow() {
  if (console.cellsKept) {
    fillWindowRow(1, blankCell());
    for (int y = 2; y <= windowHeight(); ++y)
      std::copy_n(windowRow(1), windowWidth(), windowRow(y));
  }
  console.cursorX = 1;
  console.cursorY = 1;
  return kResultOk;
}

int moveCursor(int x, int y) {
  // Refusing positions outside the window upholds what cellAt and putCharacters rely on.
  if (x < 1 || x > windowWidth() || y < 1 || y > windowHeight()) return kResultOk;
  console.cursorX = x;
  console.cursorY = y;
  return kResultOk;
}

int setTextColour(int colour) {
  // Keeps the low four bits, so 17 becomes 1.
  console.textColour = colour & 15;
  return kResultOk;
}

int setBackgroundColour(int colour) {
  console.backgroundColour = colour & 7;
  return kResultOk;
}

// There is no mouse pointer to show on a terminal: nothing changes.
int showMousePointer() { return kResultOk; }

int writeText(std::string_view text, int width) {
  // The width is a minimum: "42" in width 5 gets three leading blanks, and longer text is not cut.
  if (const int pad = width - static_cast<int>(text.size()); pad > 0) {
    const std::string blanks(static_cast<std::size_t>(pad), ' ');
    putCharacters(blanks);
    transcribe(blanks);
  }
  putCharacters(text);
  transcribe(text);
  return kResultOk;
}

int writeInteger(long value) {
  // Room for any 64-bit value with its sign (20 characters), so the conversion cannot fail.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return writeText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

int writeLine() {
  newRow();
  transcribe("\n");
  return kResultOk;
}

int writeTextLine(std::string_view text) {
  if (const int result = writeText(text); result != kResultOk) return result;
  return writeLine();
}

int readLine(std::size_t capacity, std::string& line) {
  std::string typed;
  if (const int result = editLine(typed); result != kResultOk) return result;
  line = typed.substr(0, typed.size() <= capacity ? capacity : bytesOfCharacters(typed, capacity));
  return kResultOk;
}

int readInteger(bool& isInteger, long& value) {
  std::string typed;
  std::size_t start = std::string::npos;
  while (start == std::string::npos) {
    if (const int result = editLine(typed); result != kResultOk) return result;
    start = typed.find_first_not_of(' ');
  }
  const std::size_t end = typed.find(' ', start);
  // For "  -12 abc", start is 2 and end is 5, giving "-12".
  const std::string_view word =
      std::string_view(typed).substr(start, end == std::string::npos ? end : end - start);
  std::string_view digits = word;
  const bool negative = !digits.empty() && digits.front() == '-';
  // Only one sign is taken off, so "-" and "--5" are not integers.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  isInteger = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  value = 0;
  if (!isInteger) return kResultOk;
  // The magnitude saturates at the range's end on its own side.
  const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
  unsigned long magnitude = 0;
  for (const char d : digits) {
    const auto digit = static_cast<unsigned long>(d - '0');
    // Tested before multiplying, so nothing overflows. With a limit of 127, 12 followed by 7
    // passes (120 / 10 = 12), but 12 followed by 8 saturates (119 / 10 = 11).
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  // The magnitude of LONG_MIN does not fit in a long, so it is chosen directly instead of negated.
  value = !negative            ? static_cast<long>(magnitude)
          : magnitude == limit ? LONG_MIN
                               : -static_cast<long>(magnitude);
  return kResultOk;
}

std::string screenRowText(int row) {
  std::string text;
  for (const ConsoleCell& cell : console.cells[row - 1]) {
    text.push_back(cell.character);
    for (const char byte : cell.trailing) {
      if (byte == 0) break;
      text.push_back(byte);
    }
  }
  return text;
}

// The reference is to the live cell, so later output shows through it.
const ConsoleCell& screenCell(int column, int row) { return console.cells[row - 1][column - 1]; }

ScreenView consoleView() {
  return ScreenView{console.cells, console.window.y1 + console.cursorY - 2,
                    console.window.x1 + console.cursorX - 2, &console.revisions};
}
