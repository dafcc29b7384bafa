/*
 * Weighs the ways of moving the terminal's cursor by their length in bytes and sends the cheapest.
 * moveTo compares a direct address with a path down and along the row, from the cursor or after a
 * carriage return; it builds the path from step, which may call writeCells to pass over cells by
 * writing them again. Mode::Count leaves the pass as it was, while Mode::Send appends bytes and
 * moves the cursor in p.picture along with them, where the next motion starts.
 */
#include "console/cursor_motion.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace encoder {
namespace {

// The ways of one step along a row or a column.
enum class Motion : std::uint8_t {
  Address,    // hpa or vpa to the place
  OneByOne,   // cub1, cuf1, cuu1 or cud1 as often as the count
  ByCount,    // cub, cuf, cuu or cud with the count
  WriteOver,  // the cells on the way written again, as they are wanted
};

// The ways to a cell.
enum class Route : std::uint8_t {
  Address,       // cup
  FromCursor,    // a step down or up, then along the row
  FromRowStart,  // cr, then likewise
};

// Whether all of the columns [from, to) may be written over.
bool mayWriteOverAll(const RowCells& rc, int from, int to) {
  for (int c = from; c < to;) {
    if (c >= rc.from && c < rc.to) {
      // An entry below rc.to is the first column that may not be written over; one equal to rc.to
      // clears only the table's range. With rc over [4, 8) and columns [2, 10) asked for, 2 and 3
      // are looked at singly, 4 jumps to 8, then 8 and 9 are looked at.
      if (rc.rewriteEnd[c] < rc.to) return rc.rewriteEnd[c] >= to;
      c = rc.to;
    } else if (mayWriteOver(rc, c)) {
      ++c;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int expandedLength(const Encoder& e, Cap which, int value) {
  // rep's first parameter is the character; any one has the same length.
  const int first = which == Cap::RepeatChar ? 'x' : value;
  return lengthOf(expandCapability(e.caps[which], first, value));
}

int addressLength(Encoder& e, int row, int column) {
  // The table starts uninitialised, so a row is zeroed at its first use and its bit set; a 0 slot
  // then means not yet expanded. The mask needs row below 32.
  if ((e.addressLengthsUsed >> row & 1U) == 0) e.addressLengths[row].fill(0);
  e.addressLengthsUsed |= 1U << row;
  std::uint8_t& slot = e.addressLengths[row][column];
  if (slot == 0) {
    const std::string cup =
        expandCapability(e.caps[Cap::CursorAddress], e.place.top + row, e.place.left + column);
    slot = lengthAsByte(lengthOf(cup));
  }
  return lengthFromByte(slot);
}

int writeCells(Encoder& e, Pass& p, Mode mode, int row, int from, int to) {
  int cost = 0;
  for (int column = from, end = from; column < to; column = end) {
    const Glyph glyph = glyphAt(e, row, column);
    while (end < to && glyphAt(e, row, end) == glyph) ++end;
    const int count = end - column;
    const int runBytes = runCost(e, glyph, count);
    // Ten x with a 5-byte rep cost 5 and are repeated; a run above 0x7F costs its plain length, so
    // rep never gets one.
    const bool repeat = runBytes < count * glyphLength(glyph);
    cost += runBytes;
    if (mode == Mode::Count) continue;
    if (repeat) {
      p.bytes += expandCapability(e.caps[Cap::RepeatChar], static_cast<int>(glyph), count);
    } else if (glyph < 0x100) {
      p.bytes.append(static_cast<std::size_t>(count), static_cast<char>(glyph));
    } else {
      for (int c = 0; c < count; ++c) appendGlyph(p.bytes, glyph);
    }
    // put records the cells in p.picture.pen, so that pen must already be in force when cells are
    // sent.
    for (int c = column; c < end; ++c) put(e, p, row, c, glyph);
    // After the terminal's last column the cursor is not known.
    const bool wrapped = e.place.left + end >= e.place.terminalColumns;
    // With -1, moveTo rules out relative motions and goes by address.
    p.picture.cursorRow = wrapped ? -1 : e.place.top + row;
    p.picture.cursorColumn = wrapped ? -1 : e.place.left + end;
  }
  return cost;
}

int step(Encoder& e, Pass& p, Mode mode, bool down, int from, int to, const RowCells* rc) {
  if (from == to) return 0;
  const TerminalCapabilities& c = e.caps;
  const int count = std::abs(to - from);
  const bool back = to < from;
  const int origin = down ? e.place.top : e.place.left;
  const Cap by =
      down ? (back ? Cap::ParmUp : Cap::ParmDown) : (back ? Cap::ParmLeft : Cap::ParmRight);
  const Cap once =
      down ? (back ? Cap::CursorUp : Cap::CursorDown) : (back ? Cap::CursorLeft : Cap::CursorRight);
  int& onceLength = e.stepLengths[static_cast<std::size_t>(by)];
  if (onceLength == 0) onceLength = lengthOf(c[once]);
  // rc counts in model columns. After a carriage return `from` is 0, so this is negative where the
  // frame lies further right, and nothing is written over.
  const int start = from - origin;
  // Motion's values index these costs, so the orders must agree; the first of equals wins.
  std::array<int, 4> costs{
      parameterLength(e, down ? Cap::RowAddress : Cap::ColumnAddress, to - origin),
      std::min(kNever, count * onceLength), parameterLength(e, by, count), kNever};
  // Written over only where shorter than every motion.
  if (rc != nullptr && !back && start >= 0 && start <= e.place.columns &&
      count < *std::min_element(costs.begin(), costs.end() - 1) &&
      mayWriteOverAll(*rc, start, to - origin)) {
    costs[static_cast<int>(Motion::WriteOver)] = count;
  }
  const auto way =
      static_cast<Motion>(std::min_element(costs.begin(), costs.end()) - costs.begin());
  if (mode == Mode::Send) {
    switch (way) {
      case Motion::Address:
        p.bytes += expandCapability(c[down ? Cap::RowAddress : Cap::ColumnAddress], to);
        break;
      case Motion::OneByOne:
        for (int i = 0; i < count; ++i) p.bytes += c[once];
        break;
      case Motion::ByCount: p.bytes += expandCapability(c[by], count); break;
      case Motion::WriteOver:
        writeCells(e, p, Mode::Send, p.picture.cursorRow - e.place.top, start, to - origin);
        break;
    }
    (down ? p.picture.cursorRow : p.picture.cursorColumn) = to;
  }
  return costs[static_cast<int>(way)];
}

// When sending, `from` must hold the same cursor as p.picture: costs are reckoned from the one,
// motions start at the other.
int moveTo(Encoder& e, Pass& p, Mode mode, const TerminalPicture& from, int row, int column,
           const RowCells* rc) {
  const int toRow = e.place.top + row;
  const int toColumn = e.place.left + column;
  if (from.cursorRow == toRow && from.cursorColumn == toColumn) return 0;
  const bool known = from.cursorRow >= 0 && from.cursorColumn >= 0;
  if (e.returnLength == 0) e.returnLength = lengthOf(e.caps[Cap::CarriageReturn]);
  const int down = known ? step(e, p, Mode::Count, true, from.cursorRow, toRow) : kNever;
  const std::array<int, 3> costs{
      addressLength(e, row, column),
      known ? down + step(e, p, Mode::Count, false, from.cursorColumn, toColumn, rc) : kNever,
      known ? e.returnLength + down + step(e, p, Mode::Count, false, 0, toColumn, rc) : kNever};
  const auto way = static_cast<Route>(std::min_element(costs.begin(), costs.end()) - costs.begin());
  if (mode == Mode::Send) {
    TerminalPicture& now = p.picture;
    if (way == Route::Address) {
      p.bytes += expandCapability(e.caps[Cap::CursorAddress], toRow, toColumn);
    } else {
      if (way == Route::FromRowStart) {
        p.bytes += e.caps[Cap::CarriageReturn];
        now.cursorColumn = 0;
      }
      // The row goes first, since writing over in the next step takes its row from
      // p.picture.cursorRow.
      step(e, p, Mode::Send, true, now.cursorRow, toRow);
      step(e, p, Mode::Send, false, now.cursorColumn, toColumn, rc);
    }
    now.cursorRow = toRow;
    now.cursorColumn = toColumn;
  }
  return costs[static_cast<int>(way)];
}

}  // namespace encoder
