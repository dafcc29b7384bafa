// Turns a change of screen into the fewest bytes the terminal understands.
// Pure: no I/O, no global state.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen_cells.h"
#include "console/terminfo.h"

// What the terminal shows. A cell whose character is 0 is not known (after a
// clear done outside, or at start) and is always sent. On a monochrome
// terminal only whether a cell's background is 7 counts: shown in reverse.
struct TerminalPicture {
  ScreenCells cells{};
  int cursorRow = -1;  // 0-based; -1 when not known (after the last column)
  int cursorColumn = -1;
  TerminalPen pen;
};

// Where the 80 x 25 model shows on a terminal of any size: model cell (r, c)
// for r < rows and c < columns is shown at terminal cell (top + r, left + c).
struct FramePlacement {
  int terminalRows = kScreenRows;
  int terminalColumns = kScreenColumns;
  int top = 0;
  int left = 0;
  int rows = kScreenRows;        // model rows shown
  int columns = kScreenColumns;  // model columns shown
};

// A picture in which nothing is known, as at start or after a resize.
TerminalPicture unknownPicture();
// The same, in place.
void forgetPicture(TerminalPicture& picture);

// The bytes that make the terminal show `wanted` with the cursor at
// (cursorRow, cursorColumn), 0-based model cells clamped into the shown part,
// starting from `shown`, which is updated to what the terminal shows
// afterwards. `shown` holds model cells, its cursor terminal cells. Only cells
// that look different are sent: a blank by its background alone, except under
// the cursor; nothing outside the shown part is painted. With am and no xenl
// the terminal's bottom-right cell is never written; where it can be neither
// filled by inserting a character nor erased, it stays as it was. The pen is
// left, where that costs nothing more, as the cell at the cursor wants it,
// ready for typing.
//
// `changedRows` (a bit for each model row) may name the rows whose cells
// changed since the frame before was encoded on `shown`; the others are
// taken to show what is wanted, as that frame left them, and are not looked
// at but for the cursor's row and the terminal's bottom-right cell.
constexpr std::uint32_t kAllRows = (std::uint32_t{1} << kScreenRows) - 1;
std::string encodeFrame(TerminalPicture& shown, const ScreenCells& wanted, int cursorRow,
                        int cursorColumn, const TerminalCapabilities& caps,
                        const FramePlacement& placement = {}, std::uint32_t changedRows = kAllRows);
