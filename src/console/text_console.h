// The text console: an 80 x 25 screen of cells, the one truth of what is shown.
// The operations work on this model alone; the terminal layer shows it.
#pragma once

#include <string>
#include <string_view>

#include "console/key.h"
#include "console/screen_cells.h"

// Absolute 1-based corners, both included.
struct ConsoleWindow {
  int x1 = 1;
  int y1 = 1;
  int x2 = kScreenColumns;
  int y2 = kScreenRows;
};

struct ConsoleState {
  ScreenCells cells{};
  ConsoleWindow window;
  int textColour = 7;
  int backgroundColour = 0;
  int cursorX = 1;  // relative to the window, 1-based
  int cursorY = 1;
  // Off in line mode, where no screen shows the cells: only the cursor moves.
  bool cellsKept = true;
  RowRevisions revisions{};  // a new number for a row each time its cells are reached
};

extern ConsoleState console;

// Back to the start-up state: whole-screen window, light grey on black.
void resetConsole();

[[nodiscard]] int setWindow(int x1, int y1, int x2, int y2);
[[nodiscard]] int clearWindow();
[[nodiscard]] int moveCursor(int x, int y);
[[nodiscard]] int setTextColour(int colour);
[[nodiscard]] int setBackgroundColour(int colour);
[[nodiscard]] int showMousePointer();
[[nodiscard]] int writeText(std::string_view text, int width = 0);
[[nodiscard]] int writeInteger(long value);
[[nodiscard]] int writeLine();
// writeText, then writeLine.
[[nodiscard]] int writeTextLine(std::string_view text);

// A typed line with echo at the cursor; gives its first `capacity` characters.
[[nodiscard]] int readLine(std::size_t capacity, std::string& line);

// Skips blank and empty lines, takes the first word of the next line and
// reads it as a signed decimal number; isInteger tells whether it was one.
// The rest of that line is dropped. Values beyond the range of long saturate.
[[nodiscard]] int readInteger(bool& isInteger, long& value);

// Readable model for tests and the terminal: the 80 characters of a screen row
// (1-based) and the cell at an absolute 1-based position.
std::string screenRowText(int row);
const ConsoleCell& screenCell(int column, int row);

// The screen and the cursor, as a key source is handed them to show.
ScreenView consoleView();
