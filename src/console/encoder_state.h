// What the frame encoder's pieces share: the frame being encoded (Encoder),
// the bytes made so far with what the terminal then shows (Pass), one row as
// a pen sends it (RowCells), and the small rules about cells. Used by
// frame_encoder, cursor_motion and row_plan only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "console/colours.h"
#include "console/frame_encoder.h"

namespace encoder {

constexpr int kNever = 1 << 20;  // the cost of a step the terminal cannot take
constexpr int kWidth = kScreenColumns;
// A pen index: text colour | background << kBackgroundShift (monochrome: 1
// for reverse, else 0).
constexpr int kBackgroundShift = 4;
constexpr int kTextColours = 16;
constexpr int kBackgrounds = 8;
constexpr int kPenIndices = kBackgrounds << kBackgroundShift;
// A terminal of at least this many colours shows them; fewer is monochrome.
constexpr int kLeastColours = kBackgrounds;

// What a step of the encoder does: only count what its bytes would cost, or
// send them too, into the pass, keeping the pass's picture of the terminal
// up to date.
enum class Mode : std::uint8_t { Count, Send };

// The frame being encoded: the terminal, what is wanted of it, and the
// lengths of its capabilities as they are needed.
struct Encoder {
  Encoder(const TerminalCapabilities& capabilities, const ScreenCells& cells,
          const FramePlacement& placement)
      : caps(capabilities), wanted(cells), place(placement) {}
  const TerminalCapabilities& caps;
  const ScreenCells& wanted;
  FramePlacement place;
  int cursorRow = 0;  // model cell
  int cursorColumn = 0;
  bool colour = false;        // colours >= kLeastColours
  bool reverse = false;       // monochrome: rev or smso
  bool reachesRight = false;  // el ends at the shown part's last column
  // The terminal's bottom-right cell where shown and am without xenl; else -1.
  int hiddenRow = -1;
  int hiddenColumn = -1;
  // The lengths of cub1, cuf1, cuu1 and cud1, by the place of cub to cud in
  // Cap; 0 until needed.
  std::array<int, 4> stepLengths{};
  int returnLength = 0;  // of cr; 0 until needed
  // The lengths of the capabilities that take a count or a place (the first
  // kCountedCaps of Cap), as bytes (see lengthAsByte), for each value from 0
  // to kWidth.
  std::array<std::array<std::uint8_t, kWidth + 1>, kCountedCaps> parameterLengths{};
  // The lengths of cup to each model cell, likewise; a row zeroed when first used.
  std::array<std::array<std::uint8_t, kWidth>, kScreenRows> addressLengths;
  std::uint32_t addressLengthsUsed = 0;  // a bit for each row of addressLengths
};

// The bytes of the frame, and the cells that still differ from what the
// terminal shows.
struct Pass {
  explicit Pass(TerminalPicture& shown) : picture(shown) {}
  TerminalPicture& picture;  // what the terminal shows once the bytes are sent
  std::string bytes;
  // The first column of each row's span, where the cells that differ lie.
  std::array<std::uint8_t, kScreenRows> spanStart{};
  // The column after each row's span.
  std::array<std::uint8_t, kScreenRows> spanEnd{};
  // Whether each cell differs from what the terminal shows.
  std::array<std::array<bool, kWidth>, kScreenRows> needs{};
};

// One row as a pen sends it, described over the columns [from, to) that hold
// all its cells to do: a cell to do differs and wants the pen; text is a cell
// to do that is not a blank. Each table holds, for each column from `from` to
// `to`, where something next happens from that column on; the tables end at
// `to`, and where a move or an erase goes on past them, cells are looked at
// one by one.
struct RowCells {
  const Encoder* e = nullptr;
  const Pass* pass = nullptr;
  int row = 0;
  int pen = 0;
  bool erases = false;  // the pen can erase
  bool utf8 = false;    // a cell among [from, to) shows a glyph of more than one byte
  int from = 0;
  int to = 0;
  // The first column that may not be written over (`to`: that one or later).
  std::array<int, kWidth + 1> rewriteEnd;
  // The first column that may not be erased (`to`: that one or later).
  std::array<int, kWidth + 1> eraseEnd;
  // The first column to do (the number of shown columns: none).
  std::array<int, kWidth + 1> nextTodo;
  // The first column that is text (likewise).
  std::array<int, kWidth + 1> nextText;
  // The first column with another character than this one's, or `to`.
  std::array<int, kWidth + 1> runEnd;
  int eraseTail = -1;  // where the erasable cells from `to` on end; -1 until needed
};

// What a cell shows, as the bytes sent for it, the first in the lowest byte:
// printable ASCII as it is, a UTF-8 character as its two to four bytes, and
// any other byte as '?', never sent raw.
using Glyph = std::uint32_t;

// The bytes of a cell as they are, unchecked.
inline Glyph bytesOf(const ConsoleCell& cell) {
  return static_cast<unsigned char>(cell.character) |
         static_cast<Glyph>(static_cast<unsigned char>(cell.trailing[0])) << 8 |
         static_cast<Glyph>(static_cast<unsigned char>(cell.trailing[1])) << 16 |
         static_cast<Glyph>(static_cast<unsigned char>(cell.trailing[2])) << 24;
}

inline int glyphLength(Glyph glyph) {
  return glyph < 0x100 ? 1 : glyph < 0x10000 ? 2 : glyph < 0x1000000 ? 3 : 4;
}

// A cell's UTF-8 character, or '?' where its bytes make none; out of line,
// as few cells hold one.
Glyph utf8Glyph(const ConsoleCell& cell);

inline Glyph glyphAt(const Encoder& e, int row, int column) {
  const ConsoleCell& cell = e.wanted[row][column];
  const auto c = static_cast<unsigned char>(cell.character);
  if (c >= ' ' && c <= '~') return c;
  return c >= 0x80 && cell.trailing[0] != 0 ? utf8Glyph(cell) : '?';
}

inline void appendGlyph(std::string& bytes, Glyph glyph) {
  do {
    bytes.push_back(static_cast<char>(glyph & 0xFF));
    glyph >>= 8;
  } while (glyph != 0);
}

// A line feed may reach the terminal as CR LF, so no motion relies on it.
inline int lengthOf(const std::string& text) {
  const bool usable = !text.empty() && text.find('\n') == std::string::npos;
  return usable ? static_cast<int>(text.size()) : kNever;
}

inline bool differs(const Encoder& e, const ConsoleCell& shown, int row, int column) {
  const ConsoleCell& want = e.wanted[row][column];
  if (shown == want) return false;  // unknown cells have colours no cell has
  const Glyph glyph = glyphAt(e, row, column);
  // The first byte first; the rest only for a glyph of more than one.
  if (shown.character == 0 || static_cast<unsigned char>(shown.character) != (glyph & 0xFF) ||
      (glyph > 0xFF ? bytesOf(shown) != glyph : shown.trailing[0] != 0)) {
    return true;
  }
  const bool reversed =
      showsInReverse(shown.backgroundColour) != showsInReverse(want.backgroundColour);
  if (!e.colour) return reversed && e.reverse;
  if (shown.backgroundColour != (want.backgroundColour & 7)) return true;
  // Where the cursor ends, some terminals draw it in the cell's text colour.
  const bool textCounts = glyph != ' ' || (row == e.cursorRow && column == e.cursorColumn);
  return textCounts && shown.textColour != (want.textColour & 15);
}

// The cells that one pen shows share a pen index.
inline int penIndexOf(const Encoder& e, int row, int column) {
  const ConsoleCell& want = e.wanted[row][column];
  if (!e.colour) return e.reverse && showsInReverse(want.backgroundColour) ? 1 : 0;
  return (want.textColour & 15) | (want.backgroundColour & 7) << kBackgroundShift;
}

inline TerminalPen penOf(const Encoder& e, int index) {
  if (!e.colour) return TerminalPen{-1, -1, 0, index};
  const int text = index & 15;
  // Bright text is bold where the terminal has only the eight low colours.
  const bool bold = text > 7 && e.caps.colours < kTextColours && !e.caps[Cap::EnterBold].empty();
  return TerminalPen{text, index >> kBackgroundShift, bold ? 1 : 0, 0};
}

inline ConsoleCell cellWrittenWith(const Encoder& e, const TerminalPen& pen, Glyph glyph) {
  const std::array<char, 3> trailing{static_cast<char>(glyph >> 8 & 0xFF),
                                     static_cast<char>(glyph >> 16 & 0xFF),
                                     static_cast<char>(glyph >> 24 & 0xFF)};
  const auto character = static_cast<char>(glyph & 0xFF);
  if (!e.colour) {
    return ConsoleCell{character, 0, std::uint8_t(pen.reverse == 1 ? kLightGrey : 0), trailing};
  }
  return ConsoleCell{character, std::uint8_t(std::max(pen.foreground, 0)),
                     std::uint8_t(std::max(pen.background, 0)), trailing};
}

// The terminal now shows the glyph at a model cell, in the pass's pen.
inline void put(const Encoder& e, Pass& p, int row, int column, Glyph glyph) {
  ConsoleCell& cell = p.picture.cells[row][column];
  cell = cellWrittenWith(e, p.picture.pen, glyph);
  p.needs[row][column] = differs(e, cell, row, column);
}

// An erase fills in the pen's background with bce, else in the default colours.
inline bool canErase(const Encoder& e, const TerminalPen& pen) {
  if (e.colour) return e.caps.backColourErase && pen.background >= 0 && pen.reverse == 0;
  return pen.foreground < 0 && pen.background < 0 && pen.bold == 0 && pen.reverse == 0;
}

inline bool isHidden(const Encoder& e, int row, int column) {
  return row == e.hiddenRow && column == e.hiddenColumn;
}

// Cells still to be sent in a later pen may be written over or erased; an
// erase leaves a blank of the pen's background (and text colour, which counts
// under the cursor) as it is.
inline bool mayWriteOver(const RowCells& rc, int column) {
  const Encoder& e = *rc.e;
  return !isHidden(e, rc.row, column) &&
         (rc.pass->needs[rc.row][column] || penIndexOf(e, rc.row, column) == rc.pen);
}

inline bool mayErase(const RowCells& rc, int column) {
  const Encoder& e = *rc.e;
  if (!rc.erases) return false;
  if (rc.pass->needs[rc.row][column]) return true;
  if (glyphAt(e, rc.row, column) != ' ') return false;
  const int index = penIndexOf(e, rc.row, column);
  const bool mine = index == rc.pen;
  return (e.colour ? index >> kBackgroundShift == rc.pen >> kBackgroundShift : mine) &&
         (mine || rc.row != e.cursorRow || column != e.cursorColumn);
}

inline int nextTodo(const RowCells& rc, int column) {
  return column < rc.to ? rc.nextTodo[column] : rc.e->place.columns;
}

inline int nextText(const RowCells& rc, int column) {
  return column < rc.to ? rc.nextText[column] : rc.e->place.columns;
}

}  // namespace encoder
