#include "console/text_console.h"

#include <charconv>
#include <climits>

#include "console/keyboard.h"
#include "console/runtime_error.h"

ConsoleState console;

namespace {

int windowWidth() { return console.window.x2 - console.window.x1 + 1; }
int windowHeight() { return console.window.y2 - console.window.y1 + 1; }

ConsoleCell& cellAt(int x, int y) {
  return console.cells[console.window.y1 + y - 2][console.window.x1 + x - 2];
}

ConsoleCell blankCell() {
  return ConsoleCell{' ', static_cast<std::uint8_t>(console.textColour),
                     static_cast<std::uint8_t>(console.backgroundColour)};
}

void scrollWindowUp() {
  for (int y = 1; y < windowHeight(); ++y) {
    for (int x = 1; x <= windowWidth(); ++x) cellAt(x, y) = cellAt(x, y + 1);
  }
  for (int x = 1; x <= windowWidth(); ++x) cellAt(x, windowHeight()) = blankCell();
}

void newRow() {
  console.cursorX = 1;
  if (console.cursorY < windowHeight()) {
    ++console.cursorY;
  } else {
    scrollWindowUp();
  }
}

void transcribe(std::string_view text) {
  if (console.keepTranscript) console.transcript.append(text);
}

void putCharacter(char c) {
  ConsoleCell& cell = cellAt(console.cursorX, console.cursorY);
  cell = blankCell();
  cell.character = c;
  if (console.cursorX < windowWidth()) {
    ++console.cursorX;
  } else {
    newRow();
  }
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
  for (;;) {
    Key key;
    if (const int result = readKey(key); result != kResultOk) return result;
    switch (key.kind) {
      case KeyKind::Character:
        if (typed.size() < kTypedLineLimit) {
          typed.push_back(key.character);
          putCharacter(key.character);
        }
        break;
      case KeyKind::Backspace:
        if (!typed.empty()) {
          typed.pop_back();
          eraseEcho();
        }
        break;
      case KeyKind::Escape:
        while (!typed.empty()) {
          typed.pop_back();
          eraseEcho();
        }
        break;
      case KeyKind::Enter:
        transcribe(typed);
        transcribe("\n");
        newRow();
        return kResultOk;
      case KeyKind::Other:
        break;
    }
  }
}

}  // namespace

void resetConsole() {
  const bool keep = console.keepTranscript;
  console = ConsoleState{};
  console.keepTranscript = keep;
}

int setWindow(int x1, int y1, int x2, int y2) {
  const auto onScreen = [](int x, int y) {
    return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows;
  };
  if (x1 > x2 || y1 > y2 || !onScreen(x1, y1) || !onScreen(x2, y2)) return kResultOk;
  console.window = ConsoleWindow{x1, y1, x2, y2};
  console.cursorX = 1;
  console.cursorY = 1;
  return kResultOk;
}

int clearWindow() {
  for (int y = 1; y <= windowHeight(); ++y) {
    for (int x = 1; x <= windowWidth(); ++x) cellAt(x, y) = blankCell();
  }
  console.cursorX = 1;
  console.cursorY = 1;
  return kResultOk;
}

int moveCursor(int x, int y) {
  if (x < 1 || x > windowWidth() || y < 1 || y > windowHeight()) return kResultOk;
  console.cursorX = x;
  console.cursorY = y;
  return kResultOk;
}

int setTextColour(int colour) {
  console.textColour = colour & 15;
  return kResultOk;
}

int setBackgroundColour(int colour) {
  console.backgroundColour = colour & 7;
  return kResultOk;
}

int showMousePointer() {
  console.mouseShown = console.mousePresent;
  return kResultOk;
}

int writeText(std::string_view text, int width) {
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) {
    putCharacter(' ');
    transcribe(" ");
  }
  for (const char c : text) putCharacter(c);
  transcribe(text);
  return kResultOk;
}

int writeInteger(long value) {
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
  line = typed.substr(0, capacity);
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
  const std::string_view word =
      std::string_view(typed).substr(start, end == std::string::npos ? end : end - start);
  std::string_view digits = word;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  isInteger = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  value = 0;
  if (!isInteger) return kResultOk;
  for (const char d : digits) {
    const long digit = d - '0';
    if (value > (LONG_MAX - digit) / 10) {
      value = LONG_MAX;
      break;
    }
    value = value * 10 + digit;
  }
  if (negative) value = -value;
  return kResultOk;
}

std::string screenRowText(int row) {
  std::string text;
  for (const ConsoleCell& cell : console.cells[row - 1]) text.push_back(cell.character);
  return text;
}

const ConsoleCell& screenCell(int column, int row) { return console.cells[row - 1][column - 1]; }
