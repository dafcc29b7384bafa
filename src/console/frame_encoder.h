// Turns a change of screen into the fewest bytes the terminal understands.
// Pure: no I/O, no global state.
#pragma once

#include <string>

#include "console/screen_cells.h"
#include "console/terminfo.h"

// The attributes the terminal's pen has now; -1 where not known.
struct TerminalPen {
  int foreground = -1;  // console colour 0 to 15
  int background = -1;  // console colour 0 to 7
  int bold = -1;        // 0 or 1
  int reverse = -1;     // 0 or 1
};

// What the terminal shows. A cell whose character is 0 is not known (after a
// clear done outside, or at start) and is always sent. On a monochrome
// terminal a cell's background is 7 where it is shown in reverse, else 0.
struct TerminalPicture {
  ScreenCells cells{};
  int cursorRow = -1;  // 0-based; -1 when not known (after the last column)
  int cursorColumn = -1;
  TerminalPen pen;
};

// A picture in which nothing is known, as at start or after a resize.
TerminalPicture unknownPicture();

// The bytes that make the terminal show `wanted` with the cursor at
// (cursorRow, cursorColumn), 0-based, starting from `shown`, which is updated
// to what the terminal shows afterwards. Only cells that look different are
// sent: a blank by its background alone, except under the cursor. With am and
// no xenl the bottom-right cell is never written; where it cannot be erased
// either, it stays as it was. The pen is left, where that costs a few bytes
// at most, as the cell at the cursor wants it, ready for typing.
std::string encodeFrame(TerminalPicture& shown, const ScreenCells& wanted, int cursorRow,
                        int cursorColumn, const TerminalCapabilities& caps);
