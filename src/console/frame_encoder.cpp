#include "console/frame_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/colours.h"

// A frame goes out in passes: in each row that changed, the cells from the
// first to the last that differ are found, and where a clear leaves fewer
// cells to send the terminal is cleared first; the cells of one pen at a time
// (the cursor cell's last) go row by row, each row by the cheapest mix of
// writing, repeating, erasing and moving, weighed over the columns from its
// first to its last cell of that pen; then the cursor.

namespace {

constexpr int kNever = 1 << 20;  // the cost of a step the terminal cannot take
constexpr int kWidth = kScreenColumns;
constexpr int kPenIndices = 128;  // text colour | background << 4; monochrome: reverse

// The capabilities that take a count or a place.
enum ParameterString : std::uint8_t {
  kLeftBy,
  kRightBy,
  kUpBy,
  kDownBy,
  kColumnAddress,
  kRowAddress,
  kEraseCount,
  kRepeatCount,
  kParameterStrings
};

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

struct Encoder {
  Encoder(const TerminalCapabilities& capabilities, const ScreenCells& cells,
          const FramePlacement& placement)
      : caps(capabilities), wanted(cells), place(placement) {}
  const TerminalCapabilities& caps;
  const ScreenCells& wanted;
  FramePlacement place;
  int cursorRow = 0;  // model cell
  int cursorColumn = 0;
  bool colour = false;        // colours >= 8
  bool reverse = false;       // monochrome: rev or smso
  bool reachesRight = false;  // el ends at the shown part's last column
  // The terminal's bottom-right cell where shown and am without xenl; else -1.
  int hiddenRow = -1;
  int hiddenColumn = -1;
  // The lengths of cub1, cuf1, cuu1 and cud1, by kLeftBy to kDownBy; 0 until needed.
  std::array<int, 4> stepLengths{};
  int returnLength = 0;  // of cr; 0 until needed
  // The capability of each ParameterString.
  std::array<const std::string*, kParameterStrings> parameterStrings{};
  // Their lengths, as bytes (see lengthAsByte), for each value from 0 to kWidth.
  std::array<std::array<std::uint8_t, kWidth + 1>, kParameterStrings> parameterLengths{};
  // The lengths of cup to each model cell, likewise; a row zeroed when first used.
  std::array<std::array<std::uint8_t, kWidth>, kScreenRows> addressLengths;
  std::uint32_t addressLengthsUsed = 0;  // a bit for each row of addressLengths
};

// The bytes of the frame, and the cells that still differ from what the
// terminal shows.
struct Pass {
  explicit Pass(TerminalPicture& shown) : picture(shown) {}
  TerminalPicture& picture;
  std::string bytes;
  // The first column of each row's span, where the cells that differ lie.
  std::array<std::uint8_t, kScreenRows> spanStart{};
  // The column after each row's span.
  std::array<std::uint8_t, kScreenRows> spanEnd{};
  // Whether each cell differs from what the terminal shows.
  std::array<std::array<bool, kWidth>, kScreenRows> needs{};
};

// Bytes that are not printable ASCII are shown as '?', never sent raw.
char glyphAt(const Encoder& e, int row, int column) {
  const char c = e.wanted[row][column].character;
  return c >= 32 && c <= 126 ? c : '?';
}

// A line feed may reach the terminal as CR LF, so no motion relies on it.
int lengthOf(const std::string& text) {
  const bool usable = !text.empty() && text.find('\n') == std::string::npos;
  return usable ? static_cast<int>(text.size()) : kNever;
}

// The tables keep each length in a byte: 0 until expanded, 255 for none.
std::uint8_t lengthAsByte(int length) { return std::uint8_t(std::min(length, 255)); }
int lengthFromByte(std::uint8_t slot) { return slot == 255 ? kNever : slot; }

int expandedLength(const Encoder& e, ParameterString which, int value) {
  const int first = which == kRepeatCount ? 'x' : value;
  return lengthOf(expandCapability(*e.parameterStrings[which], first, value));
}

int parameterLength(Encoder& e, ParameterString which, int value) {
  if (value < 0 || value > kWidth) return expandedLength(e, which, value);
  std::uint8_t& slot = e.parameterLengths[which][value];
  if (slot == 0) slot = lengthAsByte(expandedLength(e, which, value));
  return lengthFromByte(slot);
}

int addressLength(Encoder& e, int row, int column) {
  if ((e.addressLengthsUsed >> row & 1U) == 0) e.addressLengths[row].fill(0);
  e.addressLengthsUsed |= 1U << row;
  std::uint8_t& slot = e.addressLengths[row][column];
  if (slot == 0) {
    const std::string cup =
        expandCapability(e.caps.cursorAddress, e.place.top + row, e.place.left + column);
    slot = lengthAsByte(lengthOf(cup));
  }
  return lengthFromByte(slot);
}

bool differs(const Encoder& e, const ConsoleCell& shown, int row, int column) {
  const ConsoleCell& want = e.wanted[row][column];
  if (shown == want) return false;  // unknown cells have colours no cell has
  const char glyph = glyphAt(e, row, column);
  if (shown.character == 0 || shown.character != glyph) return true;
  const bool reversed =
      showsInReverse(shown.backgroundColour) != showsInReverse(want.backgroundColour);
  if (!e.colour) return reversed && e.reverse;
  if (shown.backgroundColour != (want.backgroundColour & 7)) return true;
  // Where the cursor ends, some terminals draw it in the cell's text colour.
  const bool textCounts = glyph != ' ' || (row == e.cursorRow && column == e.cursorColumn);
  return textCounts && shown.textColour != (want.textColour & 15);
}

// The cells that one pen shows share a pen index.
int penIndexOf(const Encoder& e, int row, int column) {
  const ConsoleCell& want = e.wanted[row][column];
  if (!e.colour) return e.reverse && showsInReverse(want.backgroundColour) ? 1 : 0;
  return (want.textColour & 15) | (want.backgroundColour & 7) << 4;
}

TerminalPen penOf(const Encoder& e, int index) {
  if (!e.colour) return TerminalPen{-1, -1, 0, index};
  const bool bold = (index & 15) > 7 && e.caps.colours < 16 && !e.caps.enterBold.empty();
  return TerminalPen{index & 15, index >> 4, bold ? 1 : 0, 0};
}

ConsoleCell cellWrittenWith(const Encoder& e, const TerminalPen& pen, char glyph) {
  if (!e.colour) return ConsoleCell{glyph, 0, std::uint8_t(pen.reverse == 1 ? kLightGrey : 0)};
  return ConsoleCell{glyph, std::uint8_t(std::max(pen.foreground, 0)),
                     std::uint8_t(std::max(pen.background, 0))};
}

void put(const Encoder& e, Pass& p, int row, int column, char glyph) {
  ConsoleCell& cell = p.picture.cells[row][column];
  cell = cellWrittenWith(e, p.picture.pen, glyph);
  p.needs[row][column] = differs(e, cell, row, column);
}

// An erase fills in the pen's background with bce, else in the default colours.
bool canErase(const Encoder& e, const TerminalPen& pen) {
  if (e.colour) return e.caps.backColourErase && pen.background >= 0 && pen.reverse == 0;
  return pen.foreground < 0 && pen.background < 0 && pen.bold == 0 && pen.reverse == 0;
}

// One row as a pen sends it, described over the columns [from, to) that hold
// all its cells to do: a cell to do differs and wants the pen; text is a cell
// to do that is not a blank. The tables end at `to`; where a move or an
// erase goes on past them, cells are looked at one by one.
struct RowCells {
  const Encoder* e = nullptr;
  const Pass* pass = nullptr;
  int row = 0;
  int pen = 0;
  bool erases = false;  // the pen can erase
  int from = 0;
  int to = 0;
  // From each column on, the first that may not be written over (`to`: or later).
  std::array<int, kWidth + 1> rewriteEnd;
  // From each column on, the first that may not be erased (`to`: or later).
  std::array<int, kWidth + 1> eraseEnd;
  // From each column on, the first to do (the number of shown columns: none).
  std::array<int, kWidth + 1> nextTodo;
  // From each column on, the first that is text (likewise).
  std::array<int, kWidth + 1> nextText;
  // From each column on, the first with another character, or `to`.
  std::array<int, kWidth + 1> runEnd;
  int eraseTail = -1;  // where the erasable cells from `to` on end; -1 until needed
};

bool isHidden(const Encoder& e, int row, int column) {
  return row == e.hiddenRow && column == e.hiddenColumn;
}

// Cells still to be sent in a later pen may be written over or erased; an
// erase leaves a blank of the pen's background (and text colour, which counts
// under the cursor) as it is.
bool mayWriteOver(const RowCells& rc, int column) {
  const Encoder& e = *rc.e;
  return !isHidden(e, rc.row, column) &&
         (rc.pass->needs[rc.row][column] || penIndexOf(e, rc.row, column) == rc.pen);
}

bool mayErase(const RowCells& rc, int column) {
  const Encoder& e = *rc.e;
  if (!rc.erases) return false;
  if (rc.pass->needs[rc.row][column]) return true;
  if (glyphAt(e, rc.row, column) != ' ') return false;
  const int index = penIndexOf(e, rc.row, column);
  const bool mine = index == rc.pen;
  return (e.colour ? index >> 4 == rc.pen >> 4 : mine) &&
         (mine || rc.row != e.cursorRow || column != e.cursorColumn);
}

void describeRow(const Encoder& e, const Pass& p, int pen, int row, int from, int to,
                 RowCells& rc) {
  rc.e = &e;
  rc.pass = &p;
  rc.row = row;
  rc.pen = pen;
  rc.erases = canErase(e, penOf(e, pen));
  rc.from = from;
  rc.to = to;
  rc.eraseTail = -1;
  const int width = e.place.columns;
  rc.rewriteEnd[to] = rc.eraseEnd[to] = rc.runEnd[to] = to;
  rc.nextTodo[to] = rc.nextText[to] = width;
  char after = 0;  // the character of the next column
  for (int c = to - 1; c >= from; --c) {
    const char glyph = glyphAt(e, row, c);
    const bool todo = p.needs[row][c] && penIndexOf(e, row, c) == pen && !isHidden(e, row, c);
    rc.rewriteEnd[c] = mayWriteOver(rc, c) ? rc.rewriteEnd[c + 1] : c;
    rc.eraseEnd[c] = mayErase(rc, c) ? rc.eraseEnd[c + 1] : c;
    rc.nextTodo[c] = todo ? c : rc.nextTodo[c + 1];
    rc.nextText[c] = todo && glyph != ' ' ? c : rc.nextText[c + 1];
    rc.runEnd[c] = glyph == after ? rc.runEnd[c + 1] : c + 1;
    after = glyph;
  }
}

int nextTodo(const RowCells& rc, int column) {
  return column < rc.to ? rc.nextTodo[column] : rc.e->place.columns;
}

int nextText(const RowCells& rc, int column) {
  return column < rc.to ? rc.nextText[column] : rc.e->place.columns;
}

// Whether all of the columns [from, to) may be written over.
bool mayWriteOverAll(const RowCells& rc, int from, int to) {
  for (int c = from; c < to;) {
    if (c >= rc.from && c < rc.to) {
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

// The end of the cells from column c (before `to`) that an erase there covers.
int eraseReach(RowCells& rc, int column) {
  if (rc.eraseEnd[column] < rc.to) return rc.eraseEnd[column];
  if (rc.eraseTail < 0) {
    int end = rc.to;
    while (end < rc.e->place.columns && mayErase(rc, end)) ++end;
    rc.eraseTail = end;
  }
  return rc.eraseTail;
}

// A run of one character, repeated where that is shorter.
int runCost(Encoder& e, int count) {
  return count >= 2 ? std::min(count, parameterLength(e, kRepeatCount, count)) : count;
}

// Writes model columns [from, to) of a row; the bytes, only counted with `p` null.
int writeCells(Encoder& e, Pass* p, int row, int from, int to) {
  int cost = 0;
  for (int column = from, end = from; column < to; column = end) {
    const char glyph = glyphAt(e, row, column);
    while (end < to && glyphAt(e, row, end) == glyph) ++end;
    const int count = end - column;
    const bool repeat = runCost(e, count) < count;
    cost += runCost(e, count);
    if (p == nullptr) continue;
    if (repeat) {
      p->bytes += expandCapability(e.caps.repeatChar, glyph, count);
    } else {
      p->bytes.append(static_cast<std::size_t>(count), glyph);
    }
    for (int c = column; c < end; ++c) put(e, *p, row, c, glyph);
    // After the terminal's last column the cursor is not known.
    const bool wrapped = e.place.left + end >= e.place.terminalColumns;
    p->picture.cursorRow = wrapped ? -1 : e.place.top + row;
    p->picture.cursorColumn = wrapped ? -1 : e.place.left + end;
  }
  return cost;
}

// Up, down or along a row, over cells `rc` lets be written over; likewise.
int step(Encoder& e, Pass* p, bool down, int from, int to, const RowCells* rc = nullptr) {
  if (from == to) return 0;
  const TerminalCapabilities& c = e.caps;
  const int count = std::abs(to - from);
  const bool back = to < from;
  const int origin = down ? e.place.top : e.place.left;
  const ParameterString by = down ? (back ? kUpBy : kDownBy) : (back ? kLeftBy : kRightBy);
  const std::string& once =
      down ? (back ? c.cursorUp : c.cursorDown) : (back ? c.cursorLeft : c.cursorRight);
  if (e.stepLengths[by] == 0) e.stepLengths[by] = lengthOf(once);
  const int start = from - origin;
  std::array<int, 4> costs{parameterLength(e, down ? kRowAddress : kColumnAddress, to - origin),
                           std::min(kNever, count * e.stepLengths[by]),
                           parameterLength(e, by, count), kNever};
  // Written over only where shorter than every motion.
  if (rc != nullptr && !back && start >= 0 && start <= e.place.columns &&
      count < *std::min_element(costs.begin(), costs.end() - 1) &&
      mayWriteOverAll(*rc, start, to - origin)) {
    costs[3] = count;
  }
  const auto way =
      static_cast<Motion>(std::min_element(costs.begin(), costs.end()) - costs.begin());
  if (p != nullptr) {
    switch (way) {
      case Motion::Address:
        p->bytes += expandCapability(down ? c.rowAddress : c.columnAddress, to);
        break;
      case Motion::OneByOne:
        for (int i = 0; i < count; ++i) p->bytes += once;
        break;
      case Motion::ByCount: p->bytes += expandCapability(*e.parameterStrings[by], count); break;
      case Motion::WriteOver:
        writeCells(e, p, p->picture.cursorRow - e.place.top, start, to - origin);
        break;
    }
    (down ? p->picture.cursorRow : p->picture.cursorColumn) = to;
  }
  return costs[static_cast<int>(way)];
}

// To a model cell by address, from the cursor or from its row's start; likewise.
int moveTo(Encoder& e, Pass* p, const TerminalPicture& from, int row, int column,
           const RowCells* rc) {
  const int toRow = e.place.top + row;
  const int toColumn = e.place.left + column;
  if (from.cursorRow == toRow && from.cursorColumn == toColumn) return 0;
  const bool known = from.cursorRow >= 0 && from.cursorColumn >= 0;
  if (e.returnLength == 0) e.returnLength = lengthOf(e.caps.carriageReturn);
  const int down = known ? step(e, nullptr, true, from.cursorRow, toRow) : kNever;
  const std::array<int, 3> costs{
      addressLength(e, row, column),
      known ? down + step(e, nullptr, false, from.cursorColumn, toColumn, rc) : kNever,
      known ? e.returnLength + down + step(e, nullptr, false, 0, toColumn, rc) : kNever};
  const auto way = static_cast<Route>(std::min_element(costs.begin(), costs.end()) - costs.begin());
  if (p != nullptr) {
    TerminalPicture& now = p->picture;
    if (way == Route::Address) {
      p->bytes += expandCapability(e.caps.cursorAddress, toRow, toColumn);
    } else {
      if (way == Route::FromRowStart) {
        p->bytes += e.caps.carriageReturn;
        now.cursorColumn = 0;
      }
      step(e, p, true, now.cursorRow, toRow);
      step(e, p, false, now.cursorColumn, toColumn, rc);
    }
    now.cursorRow = toRow;
    now.cursorColumn = toColumn;
  }
  return costs[static_cast<int>(way)];
}

// Erases model columns [from, to), then writes the text among them; likewise.
int eraseAndWrite(Encoder& e, Pass* p, const RowCells& rc, int from, int to, int& end) {
  const int ech = parameterLength(e, kEraseCount, to - from);
  const int el = to == e.place.columns && e.reachesRight ? lengthOf(e.caps.clearToEol) : kNever;
  int cost = std::min(el, ech);
  if (p != nullptr) {
    p->bytes += el <= ech ? e.caps.clearToEol : expandCapability(e.caps.eraseChars, to - from);
    for (int c = from; c < to; ++c) put(e, *p, rc.row, c, ' ');
  }
  const int left = e.place.left;
  end = from;
  for (int s = nextText(rc, from); s < to; s = nextText(rc, end)) {
    int stop = s;
    while (stop < to && nextText(rc, stop) == stop) ++stop;
    // The erased cells on the way may be written over.
    const int moved = step(e, nullptr, false, left + end, left + s);
    cost += std::min(moved, s - end) + writeCells(e, nullptr, rc.row, s, stop);
    if (p != nullptr && s - end <= moved) writeCells(e, p, rc.row, end, s);
    if (p != nullptr && s - end > moved) step(e, p, false, left + end, left + s);
    if (p != nullptr) writeCells(e, p, rc.row, s, stop);
    end = stop;
  }
  return cost;
}

enum class Act : std::uint8_t { Move, Write, Erase };
struct Choice {
  Act act;
  int from;  // the column it starts from, with the cursor there
};

// Sends the cells of a row that want the terminal's pen: the cost of all left
// of column c sent, the cursor at c, from left to right.
void sendRow(Encoder& e, Pass& p, RowCells& rc) {
  const int width = e.place.columns;
  const int first = nextTodo(rc, rc.from);
  const int left = e.place.left;
  const int row = rc.row;
  const int done = kWidth + 1;  // all sent
  std::array<int, kWidth + 2> cost;
  std::array<Choice, kWidth + 2> how;
  std::fill(cost.begin() + first, cost.end(), kNever);
  int furthest = first;  // no column after it is reached yet
  const auto relax = [&](int to, int value, Act act, int from) {
    if (value >= cost[to]) return;
    cost[to] = value;
    how[to] = Choice{act, from};
    if (to != done) furthest = std::max(furthest, to);
  };
  const auto blank = [&](int c) { return rc.nextTodo[c] == c && rc.nextText[c] != c; };
  cost[first] = moveTo(e, nullptr, p.picture, row, first, &rc);
  for (int c = first; c <= furthest; ++c) {
    const int here = cost[c];
    const int next = nextTodo(rc, c);
    if (here >= kNever) continue;
    if (next == width) relax(done, here, Act::Move, c);
    if (next == width) continue;
    if (next > c) {
      relax(next, here + step(e, nullptr, false, left + c, left + next, &rc), Act::Move, c);
    }
    if (rc.rewriteEnd[c] > c) {
      relax(c + 1, here + 1, Act::Write, c);
      const int end = std::min(rc.runEnd[c], rc.rewriteEnd[c]);
      if (end > c + 1) relax(end, here + runCost(e, end - c), Act::Write, c);
    }
    // An erase from the start of a run of blanks, over all that it may cover.
    if (blank(c) && (c == first || !blank(c - 1)) && rc.eraseEnd[c] > c) {
      const int erasedTo = eraseReach(rc, c);
      int end = c;
      const int erased = here + eraseAndWrite(e, nullptr, rc, c, erasedTo, end);
      const int after = nextTodo(rc, erasedTo);
      const int onward =
          after == width ? 0 : step(e, nullptr, false, left + end, left + after, &rc);
      relax(after == width ? done : after, erased + onward, Act::Erase, c);
    }
  }
  // The states on the cheapest way, from the last.
  std::array<int, kWidth + 2> path;
  std::size_t steps = 0;
  for (int at = done; at != first; at = how[at].from) path[steps++] = at;
  while (steps > 0) {
    const int to = path[--steps];
    const Choice& choice = how[to];
    const int c = choice.from;
    int end = c;
    if (choice.act != Act::Move) moveTo(e, &p, p.picture, row, c, &rc);
    if (choice.act == Act::Write) writeCells(e, &p, row, c, to);
    if (choice.act == Act::Erase) eraseAndWrite(e, &p, rc, c, eraseReach(rc, c), end);
  }
}

// am without xenl: the corner's character goes to its left, that cell's own in front.
void fillHiddenCorner(Encoder& e, Pass& p, int pen) {
  const TerminalCapabilities& caps = e.caps;
  const int row = e.hiddenRow;
  const int column = e.hiddenColumn;
  if ((caps.insertCharacter.empty() && caps.parmInsert.empty() && caps.enterInsert.empty()) ||
      row < 0 || column < 1 || penIndexOf(e, row, column) != pen ||
      !differs(e, p.picture.cells[row][column], row, column)) {
    return;
  }
  p.bytes += changeAttributes(e.caps, p.picture.pen, penOf(e, pen));
  moveTo(e, &p, p.picture, row, column - 1, nullptr);
  p.bytes += glyphAt(e, row, column);
  put(e, p, row, column, glyphAt(e, row, column));
  p.picture.cursorColumn = e.place.left + column;
  moveTo(e, &p, p.picture, row, column - 1, nullptr);
  p.bytes += changeAttributes(e.caps, p.picture.pen, penOf(e, penIndexOf(e, row, column - 1)));
  const char glyph = glyphAt(e, row, column - 1);
  const bool mode = caps.insertCharacter.empty() && caps.parmInsert.empty();  // smir, rmir
  p.bytes += mode ? caps.enterInsert
                  : (caps.insertCharacter.empty() ? expandCapability(caps.parmInsert, 1)
                                                  : caps.insertCharacter);
  p.bytes += glyph + (mode ? caps.leaveInsert : "");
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
  std::array<PenGroup, kPenIndices> groups;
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
  const int penIndex = e.colour ? pen.foreground | pen.background << 4 : pen.reverse;
  if (along) describeRow(e, p, penIndex, e.cursorRow, e.cursorColumn, e.cursorColumn, rc);
  moveTo(e, &p, p.picture, e.cursorRow, e.cursorColumn, along ? &rc : nullptr);
}

// How many bytes from the start (or, `fromEnd`, from the end) two rows of
// cells have in common, compared eight at a time.
int bytesInCommon(const ConsoleCell* a, const ConsoleCell* b, int cells, bool fromEnd) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  const int size = cells * static_cast<int>(sizeof(ConsoleCell));
  constexpr bool little = std::endian::native == std::endian::little;
  int same = 0;
  for (; same + 8 <= size; same += 8) {
    const int at = fromEnd ? size - same - 8 : same;
    std::uint64_t u = 0;
    std::uint64_t v = 0;
    std::memcpy(&u, x + at, 8);
    std::memcpy(&v, y + at, 8);
    if (u == v) continue;
    const bool low = little != fromEnd;  // the bytes first met are the word's low ones
    return same + (low ? std::countr_zero(u ^ v) : std::countl_zero(u ^ v)) / 8;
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
int findDiffering(const Encoder& e, Pass& p) {
  int differing = 0;
  const int width = e.place.columns;
  const auto rowBytes = static_cast<std::size_t>(width) * sizeof(ConsoleCell);
  p.spanStart.fill(0);
  p.spanEnd.fill(0);
  for (int row = 0; row < e.place.rows; ++row) {
    // Rows five at a time first: most are as they were.
    const int block = std::min(5, e.place.rows - row);
    if (row % 5 == 0 && std::memcmp(p.picture.cells[row].data(), e.wanted[row].data(),
                                    block * sizeof(p.picture.cells[row])) == 0) {
      row += block - 1;
      continue;
    }
    auto& shown = p.picture.cells[row];
    const auto& wanted = e.wanted[row];
    if (std::memcmp(shown.data(), wanted.data(), rowBytes) == 0) continue;
    const int start = bytesInCommon(shown.data(), wanted.data(), width, false) / 3;
    const int end = width - bytesInCommon(shown.data(), wanted.data(), width, true) / 3;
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
  if (colour ? !e.caps.backColourErase : !canErase(e, pen) && e.caps.exitAttributes.empty()) {
    return -1;
  }
  const int backgrounds = colour ? 8 : 1;
  constexpr int kText = 8;  // the kind of a cell that is not a blank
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
      const int kind = e.wanted[row][c].character == ' ' ? index >> (colour ? 4 : 0) : kText;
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
    std::array<int, 16> counts{};
    for (int row = 0; row < e.place.rows; ++row) {
      for (const ConsoleCell& want : e.wanted[row]) {
        if ((want.backgroundColour & 7) == background) ++counts[want.textColour & 15];
      }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    target = penOf(e, static_cast<int>(most - counts.begin()) | background << 4);
  }
  p.bytes += changeAttributes(e.caps, p.picture.pen, target);
  p.bytes += e.caps.clearScreen;
  for (auto& row : p.picture.cells) row.fill(cellWrittenWith(e, p.picture.pen, ' '));
  p.picture.cursorRow = p.picture.cursorColumn = 0;
  p.needs = {};
}

}  // namespace

TerminalPicture unknownPicture() {
  TerminalPicture picture;
  for (auto& row : picture.cells) row.fill(ConsoleCell{0, 0xff, 0xff});
  return picture;
}

std::string encodeFrame(TerminalPicture& shown, const ScreenCells& wanted, int cursorRow,
                        int cursorColumn, const TerminalCapabilities& caps,
                        const FramePlacement& placement) {
  Encoder e{caps, wanted, placement};
  FramePlacement& place = e.place;
  place.rows = std::clamp(place.rows, 1, kScreenRows);
  place.columns = std::clamp(place.columns, 1, kScreenColumns);
  e.cursorRow = std::clamp(cursorRow, 0, place.rows - 1);
  e.cursorColumn = std::clamp(cursorColumn, 0, place.columns - 1);
  e.colour = caps.colours >= 8;
  e.reverse = !caps.enterReverse.empty() || !caps.enterStandout.empty();
  e.reachesRight = place.left + place.columns == place.terminalColumns;
  const int lastRow = place.terminalRows - 1 - place.top;
  const int lastColumn = place.terminalColumns - 1 - place.left;
  const bool hides =
      caps.autoMargins && !caps.newlineGlitch && lastRow < place.rows && lastColumn < place.columns;
  e.hiddenRow = hides ? lastRow : -1;
  e.hiddenColumn = hides ? lastColumn : -1;
  e.parameterStrings = {&caps.parmLeft,      &caps.parmRight,  &caps.parmUp,     &caps.parmDown,
                        &caps.columnAddress, &caps.rowAddress, &caps.eraseChars, &caps.repeatChar};

  Pass p(shown);
  // A clear paints the whole terminal, so only where the model fills it.
  const bool whole = place.top == 0 && place.left == 0 && place.rows == place.terminalRows &&
                     e.reachesRight && !caps.clearScreen.empty();
  // Where nothing is known every cell differs.
  bool unknown = whole;
  for (int row = 0; unknown && row < place.rows; ++row) {
    for (int c = 0; unknown && c < place.columns; ++c) unknown = shown.cells[row][c].character == 0;
  }
  const int differing = unknown ? place.rows * place.columns : findDiffering(e, p);
  const int background = whole ? backgroundToClear(e, shown.pen, differing) : -1;
  if (background >= 0) clearScreen(e, p, background);
  if (background >= 0 || unknown) findDiffering(e, p);
  sendAll(e, p);
  return std::move(p.bytes);
}
