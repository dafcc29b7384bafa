#include "console/frame_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/character_set.h"
#include "console/colours.h"
#include "console/cursor_motion.h"
#include "console/encoder_state.h"
#include "console/row_plan.h"

// A frame goes out in passes: in each row that changed, the cells from the
// first to the last that differ are found, and where a clear leaves fewer
// cells to send the terminal is cleared first; the cells of one pen at a time
// (the cursor cell's last) go row by row, each row by the cheapest mix of
// writing, repeating, erasing and moving (row_plan), weighed over the columns
// from its first to its last cell of that pen; then the cursor. This file
// owns the frame: which cells differ, the choice of a clear, the order of the
// pens and the terminal's bottom-right cell; cursor_motion owns what each
// motion costs.

namespace encoder {

Glyph utf8Glyph(const ConsoleCell& cell) {
  const Glyph bytes = bytesOf(cell);
  const std::array<unsigned char, 4> sequence{
      static_cast<unsigned char>(cell.character), static_cast<unsigned char>(cell.trailing[0]),
      static_cast<unsigned char>(cell.trailing[1]), static_cast<unsigned char>(cell.trailing[2])};
  const std::size_t length = utf8SequenceAt(sequence).length;
  return length > 0 && static_cast<int>(length) == glyphLength(bytes) ? bytes : '?';
}

}  // namespace encoder

namespace {

using namespace encoder;  // the pieces of the encoder, this file's among them

// Rows compared in one go before they are looked at one by one: most are as
// they were.
constexpr int kRowsAtOnce = 5;
constexpr int kCellBytes = sizeof(ConsoleCell);
constexpr int kWordBytes = sizeof(std::uint64_t);  // compared at once

// am without xenl: the corner's character goes to its left, that cell's own in front.
void fillHiddenCorner(Encoder& e, Pass& p, int pen) {
  const TerminalCapabilities& caps = e.caps;
  const int row = e.hiddenRow;
  const int column = e.hiddenColumn;
  if ((caps[Cap::InsertCharacter].empty() && caps[Cap::ParmInsert].empty() &&
       caps[Cap::EnterInsert].empty()) ||
      row < 0 || column < 1 || penIndexOf(e, row, column) != pen ||
      !differs(e, p.picture.cells[row][column], row, column)) {
    return;
  }
  p.bytes += changeAttributes(e.caps, p.picture.pen, penOf(e, pen));
  moveTo(e, p, Mode::Send, p.picture, row, column - 1, nullptr);
  appendGlyph(p.bytes, glyphAt(e, row, column));
  put(e, p, row, column, glyphAt(e, row, column));
  p.picture.cursorColumn = e.place.left + column;
  moveTo(e, p, Mode::Send, p.picture, row, column - 1, nullptr);
  p.bytes += changeAttributes(e.caps, p.picture.pen, penOf(e, penIndexOf(e, row, column - 1)));
  const Glyph glyph = glyphAt(e, row, column - 1);
  const bool insertMode =
      caps[Cap::InsertCharacter].empty() && caps[Cap::ParmInsert].empty();  // smir, rmir
  p.bytes += insertMode
                 ? caps[Cap::EnterInsert]
                 : (caps[Cap::InsertCharacter].empty() ? expandCapability(caps[Cap::ParmInsert], 1)
                                                       : caps[Cap::InsertCharacter]);
  appendGlyph(p.bytes, glyph);
  if (insertMode) p.bytes += caps[Cap::LeaveInsert];
  put(e, p, row, column - 1, glyph);
  ++p.picture.cursorColumn;
}

// The cells of one pen that differ.
struct PenGroup {
  int pen;
  std::uint32_t rows;  // the rows that have cells of it
  // In each of those rows they lie in columns [from, to).
  std::array<std::uint8_t, kScreenRows> from;
  std::array<std::uint8_t, kScreenRows> to;
};

void sendPen(Encoder& e, Pass& p, const PenGroup& group) {
  RowCells rc;
  for (int row = 0; row < e.place.rows; ++row) {
    if ((group.rows >> row & 1U) == 0) continue;
    describeRow(e, p, group.pen, row, group.from[row], group.to[row], rc);
    if (nextTodo(rc, rc.from) >= e.place.columns) continue;
    p.bytes += changeAttributes(e.caps, p.picture.pen, penOf(e, group.pen));
    sendRow(e, p, rc);
  }
  fillHiddenCorner(e, p, group.pen);
}

// The pens by their first cell, the cursor's last, then the cursor.
void sendAll(Encoder& e, Pass& p) {
  std::array<PenGroup, kPenIndices> groups;     // the first `count`, by their first cell
  std::array<std::int16_t, kPenIndices> index;  // of each pen's group; -1: none
  index.fill(-1);
  int count = 0;
  for (int row = 0; row < e.place.rows; ++row) {
    for (int column = p.spanStart[row]; column < p.spanEnd[row]; ++column) {
      if (!p.needs[row][column]) continue;
      const int pen = penIndexOf(e, row, column);
      if (index[pen] < 0) {
        index[pen] = static_cast<std::int16_t>(count);
        groups[count++] = PenGroup{pen, 0, {}, {}};
      }
      PenGroup& group = groups[index[pen]];
      if ((group.rows >> row & 1U) == 0) group.from[row] = static_cast<std::uint8_t>(column);
      group.rows |= 1U << row;
      group.to[row] = static_cast<std::uint8_t>(column + 1);
    }
  }
  const int cursorPen = penIndexOf(e, e.cursorRow, e.cursorColumn);
  for (int i = 0; i < count; ++i) {
    if (groups[i].pen != cursorPen) sendPen(e, p, groups[i]);
  }
  if (index[cursorPen] >= 0) sendPen(e, p, groups[index[cursorPen]]);
  // On the way to the cursor, cells that the pen shows may be written over.
  const TerminalPen& pen = p.picture.pen;
  const int column = e.place.left + e.cursorColumn;
  const bool along = pen.bold >= 0 && pen.reverse >= 0 && (!e.colour || pen.foreground >= 0) &&
                     p.picture.cursorColumn != column;
  RowCells rc;
  const int penIndex = e.colour ? pen.foreground | pen.background << kBackgroundShift : pen.reverse;
  if (along) describeRow(e, p, penIndex, e.cursorRow, e.cursorColumn, e.cursorColumn, rc);
  moveTo(e, p, Mode::Send, p.picture, e.cursorRow, e.cursorColumn, along ? &rc : nullptr);
}

// How many bytes from the start (or, `fromEnd`, from the end) two rows of
// cells have in common, compared a word at a time.
int bytesInCommon(const ConsoleCell* a, const ConsoleCell* b, int cells, bool fromEnd) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  const int size = cells * kCellBytes;
  constexpr bool little = std::endian::native == std::endian::little;
  int same = 0;
  for (; same + kWordBytes <= size; same += kWordBytes) {
    const int at = fromEnd ? size - same - kWordBytes : same;
    std::uint64_t u = 0;
    std::uint64_t v = 0;
    std::memcpy(&u, x + at, kWordBytes);
    std::memcpy(&v, y + at, kWordBytes);
    if (u == v) continue;
    const bool low = little != fromEnd;  // the bytes first met are the word's low ones
    return same + (low ? std::countr_zero(u ^ v) : std::countl_zero(u ^ v)) / CHAR_BIT;
  }
  for (; same < size; ++same) {
    const int at = fromEnd ? size - same - 1 : same;
    if (x[at] != y[at]) break;
  }
  return same;
}

// Finds the cells that differ, in each row that changed from the first to
// the last; the number of them. On a monochrome terminal a cell that looks
// as wanted takes the wanted cell, so that rows compare equal.
int findDiffering(const Encoder& e, Pass& p, std::uint32_t rows) {
  int differing = 0;
  const int width = e.place.columns;
  const auto rowBytes = static_cast<std::size_t>(width) * sizeof(ConsoleCell);
  p.spanStart.fill(0);
  p.spanEnd.fill(0);
  const bool allRows = (rows & kAllRows) == kAllRows;
  for (int row = 0; row < e.place.rows; ++row) {
    if ((rows >> row & 1U) == 0) continue;
    const int block = std::min(kRowsAtOnce, e.place.rows - row);
    if (allRows && row % kRowsAtOnce == 0 &&
        std::memcmp(p.picture.cells[row].data(), e.wanted[row].data(),
                    block * sizeof(p.picture.cells[row])) == 0) {
      row += block - 1;
      continue;
    }
    auto& shown = p.picture.cells[row];
    const auto& wanted = e.wanted[row];
    if (std::memcmp(shown.data(), wanted.data(), rowBytes) == 0) continue;
    const int start = bytesInCommon(shown.data(), wanted.data(), width, false) / kCellBytes;
    const int end = width - bytesInCommon(shown.data(), wanted.data(), width, true) / kCellBytes;
    int first = end;
    int last = start - 1;
    for (int c = start; c < end; ++c) {
      const bool needs = differs(e, shown[c], row, c);
      p.needs[row][c] = needs;
      if (!needs && !e.colour) shown[c] = wanted[c];
      if (!needs) continue;
      ++differing;
      first = std::min(first, c);
      last = c;
    }
    if (last >= first) {
      p.spanStart[row] = static_cast<std::uint8_t>(first);
      p.spanEnd[row] = static_cast<std::uint8_t>(last + 1);
    }
  }
  return differing;
}

// The background of a clear after which fewer cells differ than now; of
// those, the one that leaves the fewest stretches of cells of one pen to
// send, each a move and a pen. -1 where none. Under bce any background can
// be cleared to, else only the default one.
int backgroundToClear(const Encoder& e, const TerminalPen& pen, int differing) {
  const bool colour = e.colour;
  if (colour ? !e.caps.backColourErase : !canErase(e, pen) && e.caps[Cap::ExitAttributes].empty()) {
    return -1;
  }
  const int backgrounds = colour ? kBackgrounds : 1;
  constexpr int kText = kBackgrounds;  // the kind of a cell that is not a blank
  // By kind (monochrome: 0 for a blank not in reverse): the blanks, and the
  // stretches left after a clear to that background, less the pens' stretches.
  std::array<int, kText + 1> blanks{};
  std::array<int, kText + 1> stretches{};
  int most = 0;  // blanks of one background that can be cleared to
  int counted = 0;
  for (int row = 0; row < e.place.rows; ++row) {
    int before = -1;  // the pen index and kind of the cell before
    int beforeKind = kText;
    for (int c = 0; c < e.place.columns; ++c) {
      const int index = penIndexOf(e, row, c);
      const int kind =
          e.wanted[row][c].character == ' ' ? index >> (colour ? kBackgroundShift : 0) : kText;
      ++blanks[kind];
      if (kind < backgrounds) most = std::max(most, blanks[kind]);
      // Given up once every clear would leave as many cells as now.
      if (++counted - most >= differing) return -1;
      // A stretch of a pen's cells that are blanks of one background is left
      // out after a clear to it; one that starts with them starts after them.
      if (index != before && kind != kText) --stretches[kind];
      if (index == before && beforeKind != kText && kind != beforeKind) ++stretches[beforeKind];
      before = index;
      beforeKind = kind;
    }
  }
  int best = -1;
  for (int b = 0; b < backgrounds; ++b) {
    if (counted - blanks[b] < differing && (best < 0 || stretches[b] < stretches[best])) best = b;
  }
  return best;
}

// A clear in the pen of most cells of this background.
void clearScreen(Encoder& e, Pass& p, int background) {
  TerminalPen target{-1, -1, 0, 0};
  if (e.colour) {
    std::array<int, kTextColours> counts{};  // cells by text colour
    for (int row = 0; row < e.place.rows; ++row) {
      for (const ConsoleCell& want : e.wanted[row]) {
        if ((want.backgroundColour & 7) == background) ++counts[want.textColour & 15];
      }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    target = penOf(e, static_cast<int>(most - counts.begin()) | background << kBackgroundShift);
  }
  p.bytes += changeAttributes(e.caps, p.picture.pen, target);
  p.bytes += e.caps[Cap::ClearScreen];
  for (auto& row : p.picture.cells) row.fill(cellWrittenWith(e, p.picture.pen, ' '));
  p.picture.cursorRow = p.picture.cursorColumn = 0;
  p.needs = {};
}

}  // namespace

TerminalPicture unknownPicture() {
  TerminalPicture picture;
  forgetPicture(picture);
  return picture;
}

void forgetPicture(TerminalPicture& picture) {
  picture.cursorRow = -1;
  picture.cursorColumn = -1;
  picture.pen = TerminalPen{};
  // One row filled, then copied whole to the others.
  picture.cells[0].fill(ConsoleCell{0, 0xff, 0xff});
  for (auto& row : picture.cells) row = picture.cells[0];
}

std::string encodeFrame(TerminalPicture& shown, const ScreenCells& wanted, int cursorRow,
                        int cursorColumn, const TerminalCapabilities& caps,
                        const FramePlacement& placement, std::uint32_t changedRows) {
  Encoder e{caps, wanted, placement};
  FramePlacement& place = e.place;
  place.rows = std::clamp(place.rows, 1, kScreenRows);
  place.columns = std::clamp(place.columns, 1, kScreenColumns);
  e.cursorRow = std::clamp(cursorRow, 0, place.rows - 1);
  e.cursorColumn = std::clamp(cursorColumn, 0, place.columns - 1);
  e.colour = caps.colours >= kLeastColours;
  e.reverse = !caps[Cap::EnterReverse].empty() || !caps[Cap::EnterStandout].empty();
  e.reachesRight = place.left + place.columns == place.terminalColumns;
  const int lastRow = place.terminalRows - 1 - place.top;
  const int lastColumn = place.terminalColumns - 1 - place.left;
  const bool hides =
      caps.autoMargins && !caps.newlineGlitch && lastRow < place.rows && lastColumn < place.columns;
  e.hiddenRow = hides ? lastRow : -1;
  e.hiddenColumn = hides ? lastColumn : -1;

  Pass p(shown);
  // A clear paints the whole terminal, so only where the model fills it.
  const bool whole = place.top == 0 && place.left == 0 && place.rows == place.terminalRows &&
                     e.reachesRight && !caps[Cap::ClearScreen].empty();
  // Where nothing is known every cell differs.
  bool unknown = whole;
  for (int row = 0; unknown && row < place.rows; ++row) {
    for (int c = 0; unknown && c < place.columns; ++c) unknown = shown.cells[row][c].character == 0;
  }
  // Where the cursor stands, a blank's text colour counts; the bottom-right
  // cell may have been left as it was.
  std::uint32_t rows = changedRows | std::uint32_t{1} << e.cursorRow;
  if (e.hiddenRow >= 0) rows |= std::uint32_t{1} << e.hiddenRow;
  const int differing = unknown ? place.rows * place.columns : findDiffering(e, p, rows);
  const int background = whole ? backgroundToClear(e, shown.pen, differing) : -1;
  if (background >= 0) clearScreen(e, p, background);
  if (background >= 0 || unknown) findDiffering(e, p, kAllRows);
  sendAll(e, p);
  return std::move(p.bytes);
}
