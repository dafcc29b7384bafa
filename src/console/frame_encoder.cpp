#include "console/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/colours.h"

// A frame goes out in passes: the rows that differ are found; the cells of one
// pen at a time (the cursor cell's last) go row by row, each row by the cheapest
// mix of writing, repeating, erasing and moving; then the cursor. Tried from
// what the terminal shows and after clears; the shortest is kept.

namespace {

constexpr int kNever = 1 << 20;  // the cost of a step the terminal cannot take
constexpr int kWidth = kScreenColumns;

enum Parm : std::uint8_t { kLeft, kRight, kUp, kDown, kColumn, kRow, kErase, kRepeat, kParms };

struct Encoder {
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
  std::array<const std::string*, kParms> parms{};
  // Lengths of those strings and of cup: 0 until expanded, 255 for none.
  std::array<std::array<std::uint8_t, kWidth + 1>, kParms> lengths{};
  std::array<std::array<std::uint8_t, kWidth>, kScreenRows> cup{};
};

struct Trial {
  TerminalPicture& picture;
  std::uint32_t rows = 0;  // the rows that may differ
  std::string bytes;
  std::array<std::array<bool, kWidth>, kScreenRows> needs{};  // kept for those rows
  std::size_t limit = SIZE_MAX;  // the bytes from which the trial is given up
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

int kept(std::uint8_t& slot, const std::string& capability, int first, int second) {
  if (slot == 0)
    slot = std::uint8_t(std::min(lengthOf(expandCapability(capability, first, second)), 255));
  return slot == 255 ? kNever : slot;
}

int parmLength(Encoder& e, Parm parm, int value) {
  const int first = parm == kRepeat ? 'x' : value;
  if (value < 0 || value > kWidth) return lengthOf(expandCapability(*e.parms[parm], first, value));
  return kept(e.lengths[parm][value], *e.parms[parm], first, value);
}

bool differs(const Encoder& e, const ConsoleCell& shown, int row, int column) {
  const ConsoleCell& want = e.wanted[row][column];
  if (shown == want && e.colour) return false;  // unknown cells have colours no cell has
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

// The cells that one pen shows share a key.
int keyOf(const Encoder& e, int row, int column) {
  const ConsoleCell& want = e.wanted[row][column];
  if (!e.colour) return e.reverse && showsInReverse(want.backgroundColour) ? 1 : 0;
  return (want.textColour & 15) | (want.backgroundColour & 7) << 4;
}

TerminalPen penOf(const Encoder& e, int key) {
  if (!e.colour) return TerminalPen{-1, -1, 0, key};
  const bool bold = (key & 15) > 7 && e.caps.colours < 16 && !e.caps.enterBold.empty();
  return TerminalPen{key & 15, key >> 4, bold ? 1 : 0, 0};
}

ConsoleCell cellWrittenWith(const Encoder& e, const TerminalPen& pen, char glyph) {
  if (!e.colour) return ConsoleCell{glyph, 0, std::uint8_t(pen.reverse == 1 ? kLightGrey : 0)};
  return ConsoleCell{glyph, std::uint8_t(std::max(pen.foreground, 0)),
                     std::uint8_t(std::max(pen.background, 0))};
}

void put(const Encoder& e, Trial& t, int row, int column, char glyph) {
  ConsoleCell& cell = t.picture.cells[row][column];
  cell = cellWrittenWith(e, t.picture.pen, glyph);
  t.needs[row][column] = differs(e, cell, row, column);
}

// An erase fills in the pen's background with bce, else in the default colours.
bool canErase(const Encoder& e, const TerminalPen& pen) {
  if (e.colour) return e.caps.backColourErase && pen.background >= 0 && pen.reverse == 0;
  return pen.foreground < 0 && pen.background < 0 && pen.bold == 0 && pen.reverse == 0;
}

// A cell to do differs and wants the pen; text is a cell to do that is not a
// blank. From each column on: the first that may not be written over, that
// may not be erased, that is to do, that is text, that has another character.
struct RowCells {
  int row = 0;
  std::array<int, kWidth + 1> rewriteEnd, eraseEnd, nextTodo, nextText, runEnd;
};

void describeRow(const Encoder& e, const Trial& t, int key, int row, RowCells& rc) {
  const bool erases = canErase(e, penOf(e, key));
  const bool changed = (t.rows >> row & 1U) != 0;
  const int width = e.place.columns;
  rc.row = row;
  rc.rewriteEnd[width] = rc.eraseEnd[width] = rc.nextTodo[width] = rc.nextText[width] = width;
  rc.runEnd[width] = width;
  char after = 0;  // the character of the next column
  for (int c = width - 1; c >= 0; --c) {
    const char glyph = glyphAt(e, row, c);
    const bool needs = changed && t.needs[row][c];
    const bool hidden = row == e.hiddenRow && c == e.hiddenColumn;
    const bool mine = keyOf(e, row, c) == key;
    const bool todo = needs && mine && !hidden;
    // Cells still to be sent in a later pen may be written over or erased;
    // an erase leaves a blank of the pen's background (and text colour, which
    // counts under the cursor) as it is.
    const bool stays = (e.colour ? keyOf(e, row, c) >> 4 == key >> 4 : mine) &&
                       (mine || row != e.cursorRow || c != e.cursorColumn);
    const bool erasable = erases && (needs || (glyph == ' ' && stays));
    rc.rewriteEnd[c] = !hidden && (mine || needs) ? rc.rewriteEnd[c + 1] : c;
    rc.eraseEnd[c] = erasable ? rc.eraseEnd[c + 1] : c;
    rc.nextTodo[c] = todo ? c : rc.nextTodo[c + 1];
    rc.nextText[c] = todo && glyph != ' ' ? c : rc.nextText[c + 1];
    rc.runEnd[c] = glyph == after ? rc.runEnd[c + 1] : c + 1;
    after = glyph;
  }
}

int writeCells(Encoder& e, Trial* t, int row, int from, int to);

// Up, down or along a row, over cells `rc` lets be written over; the bytes,
// only counted with `t` null.
int step(Encoder& e, Trial* t, bool down, int from, int to, const RowCells* rc = nullptr) {
  if (from == to) return 0;
  const TerminalCapabilities& c = e.caps;
  const int count = std::abs(to - from);
  const bool back = to < from;
  const int origin = down ? e.place.top : e.place.left;
  const std::string& once =
      down ? (back ? c.cursorUp : c.cursorDown) : (back ? c.cursorLeft : c.cursorRight);
  const Parm by = down ? (back ? kUp : kDown) : (back ? kLeft : kRight);
  const int start = from - origin;
  const bool rewrites = rc != nullptr && !back && start >= 0 && start <= e.place.columns &&
                        rc->rewriteEnd[start] >= to - origin;
  const std::array<int, 4> costs{parmLength(e, down ? kRow : kColumn, to - origin),
                                 std::min(kNever, count * lengthOf(once)), parmLength(e, by, count),
                                 rewrites ? count : kNever};
  const auto way = std::min_element(costs.begin(), costs.end()) - costs.begin();
  if (t != nullptr) {
    if (way == 0) t->bytes += expandCapability(down ? c.rowAddress : c.columnAddress, to);
    for (int i = 0; way == 1 && i < count; ++i) t->bytes += once;
    if (way == 2) t->bytes += expandCapability(*e.parms[by], count);
    if (way == 3) writeCells(e, t, t->picture.cursorRow - e.place.top, start, to - origin);
    (down ? t->picture.cursorRow : t->picture.cursorColumn) = to;
  }
  return costs[way];
}

// To a model cell by address, from the cursor or from its row's start; likewise.
int moveTo(Encoder& e, Trial* t, const TerminalPicture& p, int row, int column,
           const RowCells* rc) {
  const int toRow = e.place.top + row;
  const int toColumn = e.place.left + column;
  if (p.cursorRow == toRow && p.cursorColumn == toColumn) return 0;
  const bool known = p.cursorRow >= 0 && p.cursorColumn >= 0;
  const int down = known ? step(e, nullptr, true, p.cursorRow, toRow) : kNever;
  const std::array<int, 3> costs{
      kept(e.cup[row][column], e.caps.cursorAddress, toRow, toColumn),
      known ? down + step(e, nullptr, false, p.cursorColumn, toColumn, rc) : kNever,
      known ? lengthOf(e.caps.carriageReturn) + down + step(e, nullptr, false, 0, toColumn, rc)
            : kNever};
  const auto way = std::min_element(costs.begin(), costs.end()) - costs.begin();
  if (t != nullptr) {
    TerminalPicture& now = t->picture;
    if (way == 0) t->bytes += expandCapability(e.caps.cursorAddress, toRow, toColumn);
    if (way == 2) t->bytes += e.caps.carriageReturn;
    if (way == 2) now.cursorColumn = 0;
    if (way > 0) step(e, t, true, now.cursorRow, toRow);
    if (way > 0) step(e, t, false, now.cursorColumn, toColumn, rc);
    now.cursorRow = toRow;
    now.cursorColumn = toColumn;
  }
  return costs[way];
}

// A run of one character, repeated where that is shorter.
int runCost(Encoder& e, int count) {
  return count >= 2 ? std::min(count, parmLength(e, kRepeat, count)) : count;
}

// Writes model columns [from, to) of a row; likewise.
int writeCells(Encoder& e, Trial* t, int row, int from, int to) {
  int cost = 0;
  for (int column = from, end = from; column < to; column = end) {
    const char glyph = glyphAt(e, row, column);
    while (end < to && glyphAt(e, row, end) == glyph) ++end;
    const int count = end - column;
    const bool repeat = runCost(e, count) < count;
    cost += runCost(e, count);
    if (t == nullptr) continue;
    t->bytes += repeat ? expandCapability(e.caps.repeatChar, glyph, count)
                       : std::string(static_cast<std::size_t>(count), glyph);
    for (int c = column; c < end; ++c) put(e, *t, row, c, glyph);
    // After the terminal's last column the cursor is not known.
    const bool wrapped = e.place.left + end >= e.place.terminalColumns;
    t->picture.cursorRow = wrapped ? -1 : e.place.top + row;
    t->picture.cursorColumn = wrapped ? -1 : e.place.left + end;
  }
  return cost;
}

// Erases model columns [from, to), then writes the text among them; likewise.
int eraseAndWrite(Encoder& e, Trial* t, const RowCells& rc, int from, int to, int& end) {
  const int ech = parmLength(e, kErase, to - from);
  const int el = to == e.place.columns && e.reachesRight ? lengthOf(e.caps.clearToEol) : kNever;
  int cost = std::min(el, ech);
  if (t != nullptr) {
    t->bytes += el <= ech ? e.caps.clearToEol : expandCapability(e.caps.eraseChars, to - from);
    for (int c = from; c < to; ++c) put(e, *t, rc.row, c, ' ');
  }
  const int left = e.place.left;
  end = from;
  for (int s = rc.nextText[from]; s < to; s = rc.nextText[end]) {
    int stop = s;
    while (stop < to && rc.nextText[stop] == stop) ++stop;
    // The erased cells on the way may be written over.
    const int moved = step(e, nullptr, false, left + end, left + s);
    cost += std::min(moved, s - end) + writeCells(e, nullptr, rc.row, s, stop);
    if (t != nullptr && s - end <= moved) writeCells(e, t, rc.row, end, s);
    if (t != nullptr && s - end > moved) step(e, t, false, left + end, left + s);
    if (t != nullptr) writeCells(e, t, rc.row, s, stop);
    end = stop;
  }
  return cost;
}

enum class Act : std::uint8_t { Move, Write, Erase };
struct Choice {
  Act act = Act::Move;
  int from = 0;  // the column it starts from, with the cursor there
};

// Sends the cells of a row that want the terminal's pen: the cost of all left
// of column c sent, the cursor at c, from left to right.
void sendRow(Encoder& e, Trial& t, const RowCells& rc) {
  const int width = e.place.columns;
  const int first = rc.nextTodo[0];
  const int left = e.place.left;
  const int row = rc.row;
  const int done = kWidth + 1;  // all sent
  std::array<int, kWidth + 2> cost;
  std::array<Choice, kWidth + 2> how{};
  cost.fill(kNever);
  const auto relax = [&](int to, int value, Act act, int from) {
    if (value >= cost[to]) return;
    cost[to] = value;
    how[to] = Choice{act, from};
  };
  const auto blank = [&](int c) { return rc.nextTodo[c] == c && rc.nextText[c] != c; };
  cost[first] = moveTo(e, nullptr, t.picture, row, first, &rc);
  for (int c = first; c <= width; ++c) {
    const int here = cost[c];
    const int next = rc.nextTodo[c];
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
      int end = c;
      const int erased = here + eraseAndWrite(e, nullptr, rc, c, rc.eraseEnd[c], end);
      const int after = rc.nextTodo[rc.eraseEnd[c]];
      const int onward =
          after == width ? 0 : step(e, nullptr, false, left + end, left + after, &rc);
      relax(after == width ? done : after, erased + onward, Act::Erase, c);
    }
  }
  std::vector<std::pair<Choice, int>> path;  // each step, and the state it leads to
  for (int at = done; at != first; at = how[at].from) path.emplace_back(how[at], at);
  for (auto step = path.rbegin(); step != path.rend(); ++step) {
    const int c = step->first.from;
    int end = c;
    if (step->first.act != Act::Move) moveTo(e, &t, t.picture, row, c, &rc);
    if (step->first.act == Act::Write) writeCells(e, &t, row, c, step->second);
    if (step->first.act == Act::Erase) eraseAndWrite(e, &t, rc, c, rc.eraseEnd[c], end);
  }
}

// am without xenl: the corner's character goes to its left, that cell's own in front.
void fillHiddenCorner(Encoder& e, Trial& t, int key) {
  const TerminalCapabilities& caps = e.caps;
  const int row = e.hiddenRow;
  const int column = e.hiddenColumn;
  if ((caps.insertCharacter.empty() && caps.parmInsert.empty() && caps.enterInsert.empty()) ||
      row < 0 || column < 1 || keyOf(e, row, column) != key ||
      !differs(e, t.picture.cells[row][column], row, column)) {
    return;
  }
  t.bytes += changeAttributes(e.caps, t.picture.pen, penOf(e, key));
  moveTo(e, &t, t.picture, row, column - 1, nullptr);
  t.bytes += glyphAt(e, row, column);
  put(e, t, row, column, glyphAt(e, row, column));
  t.picture.cursorColumn = e.place.left + column;
  moveTo(e, &t, t.picture, row, column - 1, nullptr);
  t.bytes += changeAttributes(e.caps, t.picture.pen, penOf(e, keyOf(e, row, column - 1)));
  const char glyph = glyphAt(e, row, column - 1);
  const bool mode = caps.insertCharacter.empty() && caps.parmInsert.empty();  // smir, rmir
  t.bytes += mode ? caps.enterInsert
                  : (caps.insertCharacter.empty() ? expandCapability(caps.parmInsert, 1)
                                                  : caps.insertCharacter);
  t.bytes += glyph + (mode ? caps.leaveInsert : "");
  put(e, t, row, column - 1, glyph);
  ++t.picture.cursorColumn;
}

struct PenGroup {
  int key = 0;
  std::uint32_t rows = 0;  // the rows that have cells of it
};

void sendPen(Encoder& e, Trial& t, const PenGroup& group) {
  RowCells rc;
  for (int row = 0; row < e.place.rows && t.bytes.size() < t.limit; ++row) {
    if ((group.rows >> row & 1U) == 0) continue;
    describeRow(e, t, group.key, row, rc);
    if (rc.nextTodo[0] >= e.place.columns) continue;
    t.bytes += changeAttributes(e.caps, t.picture.pen, penOf(e, group.key));
    sendRow(e, t, rc);
  }
  fillHiddenCorner(e, t, group.key);
}

// The pens by their first cell, the cursor's last, then the cursor; cells that differed.
int sendAll(Encoder& e, Trial& t) {
  int differing = 0;
  std::vector<PenGroup> order;
  std::array<int, 128> index;
  index.fill(-1);
  for (int row = 0; row < e.place.rows; ++row) {
    for (int column = 0; (t.rows >> row & 1U) != 0 && column < e.place.columns; ++column) {
      t.needs[row][column] = differs(e, t.picture.cells[row][column], row, column);
      if (!t.needs[row][column]) continue;
      ++differing;
      const int key = keyOf(e, row, column);
      if (index[key] < 0) index[key] = static_cast<int>(order.size());
      if (index[key] == static_cast<int>(order.size())) order.push_back(PenGroup{key, 0});
      order[index[key]].rows |= 1U << row;
    }
  }
  const int cursorKey = keyOf(e, e.cursorRow, e.cursorColumn);
  std::stable_partition(order.begin(), order.end(),
                        [&](const PenGroup& g) { return g.key != cursorKey; });
  for (const PenGroup& group : order) sendPen(e, t, group);
  // On the way to the cursor, cells that the pen shows may be written over.
  const TerminalPen& pen = t.picture.pen;
  const bool along = pen.bold >= 0 && pen.reverse >= 0 && (!e.colour || pen.foreground >= 0) &&
                     t.picture.cursorColumn != e.place.left + e.cursorColumn;
  RowCells rc;
  const int key = e.colour ? pen.foreground | pen.background << 4 : pen.reverse;
  if (along) describeRow(e, t, key, e.cursorRow, rc);
  moveTo(e, &t, t.picture, e.cursorRow, e.cursorColumn, along ? &rc : nullptr);
  return differing;
}

// A clear in the pen of most cells of this background; false where it cannot.
bool clearScreen(Encoder& e, Trial& t, int background) {
  TerminalPen target{-1, -1, 0, 0};
  if (e.colour) {
    std::array<int, 16> counts{};
    for (int row = 0; row < e.place.rows; ++row) {
      for (const ConsoleCell& want : e.wanted[row]) {
        if ((want.backgroundColour & 7) == background) ++counts[want.textColour & 15];
      }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    if (!e.caps.backColourErase || *most == 0) return false;
    target = penOf(e, static_cast<int>(most - counts.begin()) | background << 4);
  } else if (background > 0 || (!canErase(e, t.picture.pen) && e.caps.exitAttributes.empty())) {
    return false;
  }
  t.bytes.clear();
  t.bytes += changeAttributes(e.caps, t.picture.pen, target);
  t.bytes += e.caps.clearScreen;
  for (auto& row : t.picture.cells) row.fill(cellWrittenWith(e, t.picture.pen, ' '));
  t.picture.cursorRow = t.picture.cursorColumn = 0;
  t.rows = ~0U;
  return true;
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
  e.parms = {&caps.parmLeft,      &caps.parmRight,  &caps.parmUp,     &caps.parmDown,
             &caps.columnAddress, &caps.rowAddress, &caps.eraseChars, &caps.repeatChar};

  // The rows that did not change are left before any work on their cells.
  const TerminalPen pen = shown.pen;
  Trial best{shown, 0, {}};
  const auto rowBytes = static_cast<std::size_t>(place.columns) * sizeof(ConsoleCell);
  for (int row = 0; row < place.rows; ++row) {
    bool same = std::memcmp(shown.cells[row].data(), wanted[row].data(), rowBytes) == 0;
    // Monochrome: a cell that looks as wanted takes the wanted cell, so rows compare equal.
    for (int c = 0; !e.colour && !same && c < place.columns; ++c)
      if (!differs(e, shown.cells[row][c], row, c)) shown.cells[row][c] = wanted[row][c];
    same = same || std::memcmp(shown.cells[row].data(), wanted[row].data(), rowBytes) == 0;
    best.rows |= (same ? 0U : 1U) << row;
  }
  // Where nothing is known and a clear can paint it all, only clears are tried.
  const bool whole = place.top == 0 && place.left == 0 && place.rows == place.terminalRows &&
                     e.reachesRight && !caps.clearScreen.empty();
  bool unknown = whole && (e.colour ? caps.backColourErase : true);
  for (int row = 0; unknown && row < place.rows; ++row) {
    for (int c = 0; unknown && c < place.columns; ++c) unknown = shown.cells[row][c].character == 0;
  }
  const int cells = place.rows * place.columns;
  const int differing = unknown ? cells : sendAll(e, best);
  bool found = !unknown;  // a result is there
  // Clears where fewer cells differ than now, most blanks first, given up once as long.
  std::array<int, 8> blanks{};  // by background; monochrome: reverse or not
  const bool worth = unknown || best.bytes.size() > caps.clearScreen.size();
  for (int row = 0; whole && worth && row < place.rows; ++row) {
    for (int c = 0; c < place.columns; ++c) {
      if (glyphAt(e, row, c) == ' ') ++blanks[keyOf(e, row, c) >> (e.colour ? 4 : 0)];
    }
  }
  std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return blanks[a] > blanks[b]; });
  for (const int background : order) {
    if (cells - blanks[background] >= differing) continue;
    TerminalPicture picture{{}, -1, -1, pen};
    Trial t{picture, ~0U, {}, {}, found ? best.bytes.size() : SIZE_MAX};
    if (!clearScreen(e, t, background)) continue;
    sendAll(e, t);
    if (found && t.bytes.size() >= best.bytes.size()) continue;
    shown = picture;
    best.bytes = std::move(t.bytes);
    found = true;
  }
  if (!found) sendAll(e, best);
  return best.bytes;
}
