#include "console/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

// The terminfo headers define many short macro names, so they come last.
#include <curses.h>
#include <term.h>

namespace {

constexpr int kNever = 1 << 20;  // the cost of a step the terminal cannot take
constexpr int kLightGrey = 7;
constexpr int kMostOrders = 24;  // pen orders tried in full; beyond, a few likely ones
constexpr int kPenNotReady = 3;  // bytes worth spending on a pen ready for typing

// The console's colours 0-7 are black, blue, green, cyan, red, magenta, brown
// and light grey; the terminal numbers them in another order.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

using RowFlags = std::array<bool, kScreenColumns>;
// For each column, the first column from there on where a flag is not set.
using Reach = std::array<int, kScreenColumns + 1>;

Reach reachOf(const RowFlags& flags) {
  Reach reach{};
  reach[kScreenColumns] = kScreenColumns;
  for (int column = kScreenColumns - 1; column >= 0; --column) {
    reach[column] = flags[column] ? reach[column + 1] : column;
  }
  return reach;
}

// Bytes that are not printable ASCII are shown as '?', never sent raw.
char glyphOf(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return (byte >= 32 && byte <= 126) ? character : '?';
}

std::string expand(const std::string& capability, int first, int second = 0) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), first, second);
  return text == nullptr ? std::string() : std::string(text);
}

// A line feed may reach the terminal as CR LF, so no motion relies on it.
bool usableMotion(const std::string& capability) {
  return !capability.empty() && capability.find('\n') == std::string::npos;
}

int lengthOf(const std::string& capability) {
  return usableMotion(capability) ? static_cast<int>(capability.size()) : kNever;
}

struct Context {
  const TerminalCapabilities& caps;
  const ScreenCells& wanted;
  int cursorRow;
  int cursorColumn;
  bool colour;            // colours >= 8
  bool reverseAvailable;  // monochrome: rev or smso
  bool lastCellWritable;  // false with am and no xenl: writing it would scroll
  // Lengths of expanded sequences, filled as needed; -1 where not known yet.
  std::array<std::array<int, kScreenColumns>, kScreenRows> cupLength;
  std::array<int, kScreenColumns + 1> hpaLength, cufLength, cubLength, echLength, repLength;
  std::array<int, kScreenRows + 1> vpaLength, cuuLength, cudLength;
};

int cachedLength(int& slot, const std::string& capability, int first, int second = 0) {
  if (slot < 0) {
    const std::string text = expand(capability, first, second);
    slot = text.empty() || text.find('\n') != std::string::npos ? kNever
                                                                : static_cast<int>(text.size());
  }
  return slot;
}

int cupCost(Context& ctx, int row, int column) {
  return cachedLength(ctx.cupLength[row][column], ctx.caps.cursorAddress, row, column);
}
int hpaCost(Context& ctx, int column) {
  return cachedLength(ctx.hpaLength[column], ctx.caps.columnAddress, column);
}
int vpaCost(Context& ctx, int row) {
  return cachedLength(ctx.vpaLength[row], ctx.caps.rowAddress, row);
}
int cufCost(Context& ctx, int n) { return cachedLength(ctx.cufLength[n], ctx.caps.parmRight, n); }
int cubCost(Context& ctx, int n) { return cachedLength(ctx.cubLength[n], ctx.caps.parmLeft, n); }
int cuuCost(Context& ctx, int n) { return cachedLength(ctx.cuuLength[n], ctx.caps.parmUp, n); }
int cudCost(Context& ctx, int n) { return cachedLength(ctx.cudLength[n], ctx.caps.parmDown, n); }
int echCost(Context& ctx, int n) { return cachedLength(ctx.echLength[n], ctx.caps.eraseChars, n); }
// One repeat sequence writes n >= 2 copies of a character.
int repCost(Context& ctx, int n) {
  return n < 2 ? kNever : cachedLength(ctx.repLength[n], ctx.caps.repeatChar, 'x', n);
}

// ---- Appearance

bool isReverse(const Context& ctx, const ConsoleCell& cell) {
  return ctx.reverseAvailable && (cell.backgroundColour & 7) == kLightGrey;
}

// Where the cursor ends, some terminals draw it in the cell's text colour.
bool isCursorCell(const Context& ctx, int row, int column) {
  return ctx.colour && row == ctx.cursorRow && column == ctx.cursorColumn;
}

// Whether a cell's text colour counts for what is seen.
bool textColourCounts(const Context& ctx, int row, int column) {
  return glyphOf(ctx.wanted[row][column].character) != ' ' || isCursorCell(ctx, row, column);
}

bool differs(const Context& ctx, const ConsoleCell& shown, int row, int column) {
  const ConsoleCell& want = ctx.wanted[row][column];
  if (shown.character == 0 || shown.character != glyphOf(want.character)) return true;
  if (!ctx.colour) return isReverse(ctx, shown) != isReverse(ctx, want);
  if (shown.backgroundColour != (want.backgroundColour & 7)) return true;
  return textColourCounts(ctx, row, column) && shown.textColour != (want.textColour & 15);
}

// Whether writing the wanted character with `pen` shows what is wanted. A
// blank is written in its own text colour too, though only its background
// counts where it is compared.
bool penShows(const Context& ctx, const TerminalPen& pen, int row, int column) {
  const ConsoleCell& want = ctx.wanted[row][column];
  if (!ctx.colour) return pen.bold == 0 && pen.reverse == (isReverse(ctx, want) ? 1 : 0);
  return pen.bold >= 0 && pen.reverse == 0 && pen.background == (want.backgroundColour & 7) &&
         pen.foreground == (want.textColour & 15);
}

ConsoleCell cellWrittenWith(const Context& ctx, const TerminalPen& pen, char glyph) {
  if (!ctx.colour) {
    return ConsoleCell{glyph, 0, static_cast<std::uint8_t>(pen.reverse == 1 ? kLightGrey : 0)};
  }
  return ConsoleCell{glyph, static_cast<std::uint8_t>(std::max(pen.foreground, 0)),
                     static_cast<std::uint8_t>(std::max(pen.background, 0))};
}

bool isDefaultPen(const TerminalPen& pen) {
  return pen.foreground < 0 && pen.background < 0 && pen.bold == 0 && pen.reverse == 0;
}

// Erasing fills with the pen's background only with bce; elsewhere with the
// terminal's default, which matches only a plain monochrome cell.
bool canErase(const Context& ctx, const TerminalPen& pen) {
  if (ctx.colour) return ctx.caps.backColourErase && pen.background >= 0 && pen.reverse == 0;
  return isDefaultPen(pen);
}

// ---- Pens

// Splits "prefix ESC [ params m"; false when the text has another form.
bool splitSgr(std::string_view text, std::string_view& prefix, std::string_view& params) {
  const std::size_t start = text.rfind("\x1b[");
  if (start == std::string_view::npos || text.size() < start + 3 || text.back() != 'm') {
    return false;
  }
  params = text.substr(start + 2, text.size() - start - 3);
  if (params.find_first_not_of("0123456789;") != std::string_view::npos) return false;
  prefix = text.substr(0, start);
  return true;
}

// Joins attribute sequences of the form ESC [ params m into one.
std::string joinSgr(const std::vector<std::string>& parts) {
  std::string out;
  std::vector<std::string_view> pending;  // parameters waiting to be joined
  std::string_view pendingText;           // the sequence when only one waits
  auto flush = [&] {
    if (pending.size() == 1) {
      out += pendingText;
    } else if (!pending.empty()) {
      out += "\x1b[";
      for (std::size_t i = 0; i < pending.size(); ++i) {
        if (i > 0) out += ';';
        out += pending[i].empty() ? std::string_view("0") : pending[i];
      }
      out += 'm';
    }
    pending.clear();
  };
  for (const std::string& part : parts) {
    std::string_view prefix;
    std::string_view params;
    if (!splitSgr(part, prefix, params)) {
      flush();
      out += part;
      continue;
    }
    if (!prefix.empty()) {
      flush();
      out += prefix;
    }
    if (pending.empty()) pendingText = std::string_view(part).substr(prefix.size());
    pending.push_back(params);
  }
  flush();
  return out;
}

int terminalIndex(const Context& ctx, int colour) {
  return kTerminalColour[colour & 7] + (colour > 7 && ctx.caps.colours >= 16 ? 8 : 0);
}

// The pen that writes text colour `foreground` on `background`.
TerminalPen colourPen(const Context& ctx, int foreground, int background) {
  const bool bold = foreground > 7 && ctx.caps.colours < 16 && !ctx.caps.enterBold.empty();
  return TerminalPen{foreground, background, bold ? 1 : 0, 0};
}

TerminalPen monochromePen(bool reverse) { return TerminalPen{-1, -1, 0, reverse ? 1 : 0}; }

// The bytes that turn `pen` into `target`; `pen` becomes the target.
std::string changePen(const Context& ctx, TerminalPen& pen, const TerminalPen& target) {
  const TerminalCapabilities& caps = ctx.caps;
  std::vector<std::string> parts;
  const bool reset = pen.bold < 0 || pen.reverse < 0 || (pen.bold == 1 && target.bold == 0) ||
                     (pen.reverse == 1 && target.reverse == 0);
  if (reset) {
    if (!caps.exitAttributes.empty()) {
      parts.push_back(caps.exitAttributes);
      pen = TerminalPen{-1, -1, 0, 0};
    } else {
      pen.bold = pen.reverse = 0;
    }
  }
  if (target.bold == 1 && pen.bold != 1 && !caps.enterBold.empty()) {
    parts.push_back(caps.enterBold);
    pen.bold = 1;
  }
  if (target.reverse == 1 && pen.reverse != 1) {
    parts.push_back(caps.enterReverse.empty() ? caps.enterStandout : caps.enterReverse);
    pen.reverse = 1;
  }
  if (ctx.colour && target.foreground >= 0 && target.background >= 0) {
    // After a pen that is not known the first sequence sets both colours.
    const bool both = pen.foreground < 0 || pen.background < 0;
    if (both || pen.foreground != target.foreground) {
      parts.push_back(expand(caps.setForeground, terminalIndex(ctx, target.foreground)));
    }
    if (both || pen.background != target.background) {
      parts.push_back(expand(caps.setBackground, terminalIndex(ctx, target.background)));
    }
    pen.foreground = target.foreground;
    pen.background = target.background;
  }
  return joinSgr(parts);
}

// ---- Cursor motion

enum class Vertical : std::uint8_t { Stay, UpOnce, UpBy, DownOnce, DownBy, ToRow };
enum class Horizontal : std::uint8_t {
  Stay,
  LeftOnce,
  LeftBy,
  RightOnce,
  RightBy,
  ToColumn,
  Rewrite
};

struct VerticalStep {
  int cost = 0;
  Vertical kind = Vertical::Stay;
};

struct HorizontalStep {
  int cost = 0;
  bool returnFirst = false;  // a carriage return first, then from column 0
  Horizontal kind = Horizontal::Stay;
};

enum class MoveKind : std::uint8_t { Relative, Address, Home };

struct Move {
  int cost = kNever;
  MoveKind kind = MoveKind::Address;
  VerticalStep vertical;
  HorizontalStep horizontal;
};

void consider(VerticalStep& best, int cost, Vertical kind) {
  if (cost < best.cost) best = VerticalStep{cost, kind};
}

void consider(HorizontalStep& best, int cost, bool returnFirst, Horizontal kind) {
  if (cost < best.cost) best = HorizontalStep{cost, returnFirst, kind};
}

VerticalStep planVertical(Context& ctx, int from, int to) {
  if (from == to) return {};
  VerticalStep best{kNever, Vertical::ToRow};
  const int distance = std::abs(to - from);
  if (to < from) {
    consider(best, distance * lengthOf(ctx.caps.cursorUp), Vertical::UpOnce);
    consider(best, cuuCost(ctx, distance), Vertical::UpBy);
  } else {
    consider(best, distance * lengthOf(ctx.caps.cursorDown), Vertical::DownOnce);
    consider(best, cudCost(ctx, distance), Vertical::DownBy);
  }
  consider(best, vpaCost(ctx, to), Vertical::ToRow);
  return best;
}

bool allSet(const Reach* reach, int from, int to) {
  return reach != nullptr && (*reach)[from] >= to;
}

// Along a row; `rewritable` tells how far the current pen may write cells again.
HorizontalStep planHorizontal(Context& ctx, int from, int to, const Reach* rewritable) {
  if (from == to) return {};
  HorizontalStep best{kNever, false, Horizontal::ToColumn};
  const int returnCost = lengthOf(ctx.caps.carriageReturn);
  for (const bool returnFirst : {false, true}) {
    const int start = returnFirst ? 0 : from;
    const int base = returnFirst ? returnCost : 0;
    if (base >= kNever) continue;
    if (start == to) {
      consider(best, base, returnFirst, Horizontal::Stay);
      continue;
    }
    const int distance = std::abs(to - start);
    if (to < start) {
      consider(best, base + distance * lengthOf(ctx.caps.cursorLeft), returnFirst,
               Horizontal::LeftOnce);
      consider(best, base + cubCost(ctx, distance), returnFirst, Horizontal::LeftBy);
    } else {
      consider(best, base + distance * lengthOf(ctx.caps.cursorRight), returnFirst,
               Horizontal::RightOnce);
      consider(best, base + cufCost(ctx, distance), returnFirst, Horizontal::RightBy);
      if (base + distance < best.cost && allSet(rewritable, start, to)) {
        consider(best, base + distance, returnFirst, Horizontal::Rewrite);
      }
    }
    consider(best, base + hpaCost(ctx, to), returnFirst, Horizontal::ToColumn);
  }
  return best;
}

// From (fromRow, fromColumn), -1 where not known, to a cell.
Move planMove(Context& ctx, int fromRow, int fromColumn, int toRow, int toColumn,
              const Reach* rewritable) {
  Move best;
  best.cost = cupCost(ctx, toRow, toColumn);
  const bool known = fromRow >= 0 && fromColumn >= 0;
  if (known) {
    const VerticalStep vertical = planVertical(ctx, fromRow, toRow);
    const HorizontalStep horizontal = planHorizontal(ctx, fromColumn, toColumn, rewritable);
    if (vertical.cost + horizontal.cost < best.cost) {
      best = Move{vertical.cost + horizontal.cost, MoveKind::Relative, vertical, horizontal};
    }
  }
  const int homeCost = lengthOf(ctx.caps.cursorHome);
  if (homeCost < best.cost) {
    const VerticalStep vertical = planVertical(ctx, 0, toRow);
    const HorizontalStep horizontal = planHorizontal(ctx, 0, toColumn, rewritable);
    const int cost = homeCost + vertical.cost + horizontal.cost;
    if (cost < best.cost) best = Move{cost, MoveKind::Home, vertical, horizontal};
  }
  return best;
}

// ---- Output

struct Output {
  std::string bytes;
  TerminalPicture picture;
};

void setCursor(Output& out, int row, int column) {
  const bool pendingWrap = column >= kScreenColumns;
  out.picture.cursorRow = pendingWrap ? -1 : row;
  out.picture.cursorColumn = pendingWrap ? -1 : column;
}

void writeGlyph(const Context& ctx, Output& out, int row, int column) {
  const char glyph = glyphOf(ctx.wanted[row][column].character);
  out.bytes += glyph;
  out.picture.cells[row][column] = cellWrittenWith(ctx, out.picture.pen, glyph);
}

void emitVertical(Context& ctx, Output& out, int from, int to, Vertical kind) {
  const int distance = std::abs(to - from);
  switch (kind) {
    case Vertical::Stay: break;
    case Vertical::UpOnce:
      for (int i = 0; i < distance; ++i) out.bytes += ctx.caps.cursorUp;
      break;
    case Vertical::UpBy: out.bytes += expand(ctx.caps.parmUp, distance); break;
    case Vertical::DownOnce:
      for (int i = 0; i < distance; ++i) out.bytes += ctx.caps.cursorDown;
      break;
    case Vertical::DownBy: out.bytes += expand(ctx.caps.parmDown, distance); break;
    case Vertical::ToRow: out.bytes += expand(ctx.caps.rowAddress, to); break;
  }
}

void emitHorizontal(Context& ctx, Output& out, int row, int from, int to,
                    const HorizontalStep& step) {
  if (step.returnFirst) {
    out.bytes += ctx.caps.carriageReturn;
    from = 0;
  }
  const int distance = std::abs(to - from);
  switch (step.kind) {
    case Horizontal::Stay: break;
    case Horizontal::LeftOnce:
      for (int i = 0; i < distance; ++i) out.bytes += ctx.caps.cursorLeft;
      break;
    case Horizontal::LeftBy: out.bytes += expand(ctx.caps.parmLeft, distance); break;
    case Horizontal::RightOnce:
      for (int i = 0; i < distance; ++i) out.bytes += ctx.caps.cursorRight;
      break;
    case Horizontal::RightBy: out.bytes += expand(ctx.caps.parmRight, distance); break;
    case Horizontal::ToColumn: out.bytes += expand(ctx.caps.columnAddress, to); break;
    case Horizontal::Rewrite:
      for (int column = from; column < to; ++column) writeGlyph(ctx, out, row, column);
      break;
  }
}

void moveTo(Context& ctx, Output& out, int row, int column, const Reach* rewritable) {
  const int fromRow = out.picture.cursorRow;
  const int fromColumn = out.picture.cursorColumn;
  if (fromRow == row && fromColumn == column) return;
  const Move move = planMove(ctx, fromRow, fromColumn, row, column, rewritable);
  switch (move.kind) {
    case MoveKind::Address: out.bytes += expand(ctx.caps.cursorAddress, row, column); break;
    case MoveKind::Home:
      out.bytes += ctx.caps.cursorHome;
      emitVertical(ctx, out, 0, row, move.vertical.kind);
      emitHorizontal(ctx, out, row, 0, column, move.horizontal);
      break;
    case MoveKind::Relative:
      emitVertical(ctx, out, fromRow, row, move.vertical.kind);
      emitHorizontal(ctx, out, row, fromColumn, column, move.horizontal);
      break;
  }
  setCursor(out, row, column);
}

// The cells of a row the current pen may write again without harm.
Reach rewritableCells(const Context& ctx, const TerminalPen& pen, int row) {
  RowFlags flags{};
  for (int column = 0; column < kScreenColumns; ++column) {
    flags[column] = penShows(ctx, pen, row, column) &&
                    (ctx.lastCellWritable || row + 1 < kScreenRows || column + 1 < kScreenColumns);
  }
  return reachOf(flags);
}

// ---- One row in one pen

// What a pass knows of each cell of a row.
struct RowCells {
  RowFlags todo{};        // to be sent in this pen
  RowFlags blankish{};    // wanted blank, and an erase with this pen shows it
  RowFlags rewritable{};  // this pen may write it again
  RowFlags erasable{};    // an erase does no harm to it
  RowFlags writable{};    // a character may go there
};

// The same, as how far each kind of cell reaches from each column.
struct RowReach {
  Reach rewritable;
  Reach erasable;
  Reach erasableBlank;  // erasable and wanted blank, for an erase to the end
  Reach notTodo;        // the next cell to send
  Reach notTodoText;    // the next one that an erase does not settle
};

RowReach reachOf(const RowCells& cells) {
  RowFlags erasableBlank{};
  RowFlags notTodo{};
  RowFlags notTodoText{};
  for (int column = 0; column < kScreenColumns; ++column) {
    erasableBlank[column] = cells.erasable[column] && cells.blankish[column];
    notTodo[column] = !cells.todo[column];
    notTodoText[column] = !cells.todo[column] || cells.blankish[column];
  }
  return RowReach{reachOf(cells.rewritable), reachOf(cells.erasable), reachOf(erasableBlank),
                  reachOf(notTodo), reachOf(notTodoText)};
}

enum class Action : std::uint8_t { Move, Write, EraseChars, EraseLine, Repeat };

struct Step {
  int cost = kNever;
  int fromColumn = -1;
  int fromCover = 0;
  Action action = Action::Move;
  int amount = 0;
};

// For each column, how far the run of the same character that this pen may
// write goes, and how much of it is still to send.
void repeatRuns(const Context& ctx, const RowCells& cells, int row, Reach& runs, Reach& useful) {
  runs[kScreenColumns] = useful[kScreenColumns] = 0;
  for (int column = kScreenColumns - 1; column >= 0; --column) {
    const char glyph = glyphOf(ctx.wanted[row][column].character);
    const bool fits = cells.writable[column] && (cells.todo[column] || cells.rewritable[column]);
    const bool same =
        column + 1 < kScreenColumns && glyphOf(ctx.wanted[row][column + 1].character) == glyph;
    runs[column] = !fits ? 0 : same ? runs[column + 1] + 1 : 1;
    useful[column] = !fits                            ? 0
                     : same && useful[column + 1] > 0 ? useful[column + 1] + 1
                     : cells.todo[column]             ? 1
                                                      : 0;
  }
}

// Sends the row's cells of this pen, the cursor coming from where it is.
// A shortest path over (cursor column, how far an erase already reaches).
void sendRow(Context& ctx, Output& out, int row, const RowCells& cells) {
  int first = 0;
  while (first < kScreenColumns && !cells.todo[first]) ++first;
  if (first == kScreenColumns) return;
  const bool erase = canErase(ctx, out.picture.pen);
  const bool eraseChars = erase && !ctx.caps.eraseChars.empty();
  const bool eraseLine = erase && !ctx.caps.clearToEol.empty();
  const bool repeat = !ctx.caps.repeatChar.empty();
  const RowReach reach = reachOf(cells);
  Reach runs{};
  Reach useful{};
  if (repeat) repeatRuns(ctx, cells, row, runs, useful);

  // Where erases may end: after a run of blanks still to send.
  std::vector<int> ends;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const int last = column - 1;
    if (cells.todo[last] && cells.blankish[last] &&
        (column == kScreenColumns || !(cells.todo[column] && cells.blankish[column]))) {
      ends.push_back(column);
    }
  }
  if (ends.empty() || ends.back() != kScreenColumns) ends.push_back(kScreenColumns);
  const int covers = static_cast<int>(ends.size()) + 1;  // 0: no erase reaches ahead
  auto coverOf = [&](int column, int end) {
    if (end <= column) return 0;
    return static_cast<int>(std::lower_bound(ends.begin(), ends.end(), end) - ends.begin()) + 1;
  };
  std::vector<Step> steps(static_cast<std::size_t>((kScreenColumns + 1) * covers));
  auto at = [&](int column, int cover) -> Step& {
    return steps[static_cast<std::size_t>(column * covers + cover)];
  };
  auto relax = [&](int column, int end, int cost, int fromColumn, int fromCover, Action action,
                   int amount) {
    Step& step = at(column, coverOf(column, end));
    if (cost < step.cost) step = Step{cost, fromColumn, fromCover, action, amount};
  };
  at(first, 0).cost = 0;
  int bestColumn = -1;
  int bestCover = 0;
  for (int column = first; column <= kScreenColumns; ++column) {
    for (int cover = 0; cover < covers; ++cover) {
      const int cost = at(column, cover).cost;
      if (cost >= kNever) continue;
      const int end = cover == 0 ? 0 : ends[static_cast<std::size_t>(cover - 1)];
      // Blanks that an erase already reaches are settled.
      const int next = std::min(reach.notTodoText[column], reach.notTodo[std::max(column, end)]);
      if (next == kScreenColumns) {
        if (bestColumn < 0 || cost < at(bestColumn, bestCover).cost) {
          bestColumn = column;
          bestCover = cover;
        }
        continue;
      }
      if (next > column) {
        const int moveCost = planHorizontal(ctx, column, next, &reach.rewritable).cost;
        relax(next, end, cost + moveCost, column, cover, Action::Move, next);
        continue;
      }
      if (cells.writable[column]) {
        relax(column + 1, end, cost + 1, column, cover, Action::Write, 1);
      }
      if (repeat && cells.writable[column]) {
        for (const int amount : {runs[column], useful[column]}) {
          if (amount >= 2) {
            relax(column + amount, end, cost + repCost(ctx, amount), column, cover, Action::Repeat,
                  amount);
          }
        }
      }
      if (!cells.blankish[column] || column < end) continue;
      if (eraseChars) {
        for (const int stop : ends) {
          if (stop > column && stop <= reach.erasable[column]) {
            relax(column, stop, cost + echCost(ctx, stop - column), column, cover,
                  Action::EraseChars, stop - column);
          }
        }
      }
      if (eraseLine && reach.erasableBlank[column] == kScreenColumns) {
        relax(column, kScreenColumns, cost + lengthOf(ctx.caps.clearToEol), column, cover,
              Action::EraseLine, kScreenColumns - column);
      }
    }
  }

  if (bestColumn < 0) return;
  std::vector<Step> path;
  for (int column = bestColumn, cover = bestCover; column != first || cover != 0;) {
    const Step& step = at(column, cover);
    path.push_back(step);
    column = step.fromColumn;
    cover = step.fromCover;
  }
  std::reverse(path.begin(), path.end());

  moveTo(ctx, out, row, first, &reach.rewritable);
  const TerminalPen& pen = out.picture.pen;
  for (const Step& step : path) {
    const int column = step.fromColumn;
    switch (step.action) {
      case Action::Move: moveTo(ctx, out, row, step.amount, &reach.rewritable); break;
      case Action::Write:
        writeGlyph(ctx, out, row, column);
        setCursor(out, row, column + 1);
        break;
      case Action::Repeat: {
        const char glyph = glyphOf(ctx.wanted[row][column].character);
        out.bytes += expand(ctx.caps.repeatChar, glyph, step.amount);
        for (int i = 0; i < step.amount; ++i) {
          out.picture.cells[row][column + i] = cellWrittenWith(ctx, pen, glyph);
        }
        setCursor(out, row, column + step.amount);
        break;
      }
      case Action::EraseChars:
      case Action::EraseLine:
        out.bytes += step.action == Action::EraseLine ? ctx.caps.clearToEol
                                                      : expand(ctx.caps.eraseChars, step.amount);
        for (int i = 0; i < step.amount; ++i) {
          out.picture.cells[row][column + i] = cellWrittenWith(ctx, pen, ' ');
        }
        break;
    }
  }
}

// ---- Passes

// A pen that cells are sent in, with the number of cells that need it.
struct PenChoice {
  TerminalPen pen;
  int cells = 0;
};

std::vector<PenChoice> penChoices(const Context& ctx, const TerminalPicture& picture) {
  std::vector<PenChoice> choices;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      if (!differs(ctx, picture.cells[row][column], row, column)) continue;
      const ConsoleCell& want = ctx.wanted[row][column];
      const TerminalPen pen = ctx.colour
                                  ? colourPen(ctx, want.textColour & 15, want.backgroundColour & 7)
                                  : monochromePen(isReverse(ctx, want));
      auto same = std::find_if(choices.begin(), choices.end(), [&](const PenChoice& choice) {
        return choice.pen.foreground == pen.foreground && choice.pen.background == pen.background &&
               choice.pen.reverse == pen.reverse;
      });
      if (same == choices.end()) {
        choices.push_back(PenChoice{pen, 1});
      } else {
        ++same->cells;
      }
    }
  }
  return choices;
}

void sendInPen(Context& ctx, Output& out, const std::vector<PenChoice>& choices,
               const std::vector<int>& order, std::size_t position) {
  const TerminalPen& pen = choices[static_cast<std::size_t>(order[position])].pen;
  const bool erases =
      canErase(ctx, pen) && (!ctx.caps.eraseChars.empty() || !ctx.caps.clearToEol.empty());
  std::array<RowCells, kScreenRows> rows{};
  bool any = false;
  for (int row = 0; row < kScreenRows; ++row) {
    RowCells& cells = rows[row];
    for (int column = 0; column < kScreenColumns; ++column) {
      const bool needs = differs(ctx, out.picture.cells[row][column], row, column);
      const bool writable =
          ctx.lastCellWritable || row + 1 < kScreenRows || column + 1 < kScreenColumns;
      bool later = false;
      for (std::size_t i = position + 1; i < order.size() && needs && !later; ++i) {
        later = penShows(ctx, choices[static_cast<std::size_t>(order[i])].pen, row, column);
      }
      const bool shows = penShows(ctx, pen, row, column);
      const bool blank = glyphOf(ctx.wanted[row][column].character) == ' ';
      cells.writable[column] = writable;
      cells.blankish[column] = shows && blank;
      cells.rewritable[column] = shows && writable;
      // What can neither be written nor erased stays as it is.
      cells.todo[column] = needs && shows && (writable || (cells.blankish[column] && erases));
      cells.erasable[column] = cells.todo[column] || later || (!needs && cells.blankish[column]);
      any = any || cells.todo[column];
    }
  }
  if (!any) return;
  out.bytes += changePen(ctx, out.picture.pen, pen);
  for (int row = 0; row < kScreenRows; ++row) sendRow(ctx, out, row, rows[row]);
}

std::vector<std::vector<int>> penOrders(const std::vector<PenChoice>& choices) {
  std::vector<int> order(choices.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::vector<int>> orders;
  int count = 1;
  for (int n = 2; n <= static_cast<int>(choices.size()) && count <= kMostOrders; ++n) count *= n;
  if (count <= kMostOrders) {
    do {
      orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    return orders;
  }
  // The pens with the most cells first, and each pen once in front of those.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return choices[static_cast<std::size_t>(a)].cells > choices[static_cast<std::size_t>(b)].cells;
  });
  for (std::size_t front = 0; front < order.size(); ++front) {
    std::vector<int> candidate = order;
    std::rotate(candidate.begin(), candidate.begin() + static_cast<std::ptrdiff_t>(front),
                candidate.begin() + static_cast<std::ptrdiff_t>(front) + 1);
    orders.push_back(candidate);
  }
  return orders;
}

void finish(Context& ctx, Output& out) {
  const Reach rewritable = rewritableCells(ctx, out.picture.pen, ctx.cursorRow);
  moveTo(ctx, out, ctx.cursorRow, ctx.cursorColumn, &rewritable);
}

// Shorter is better, but a few bytes more are worth a pen left right for
// typing at the cursor, which saves a pen change in the frame after.
int score(const Context& ctx, const Output& out) {
  const bool penReady = penShows(ctx, out.picture.pen, ctx.cursorRow, ctx.cursorColumn);
  return static_cast<int>(out.bytes.size()) + (penReady ? 0 : kPenNotReady);
}

bool isBetter(const Context& ctx, const Output& out, const Output& than) {
  const int outScore = score(ctx, out);
  const int thanScore = score(ctx, than);
  return outScore != thanScore ? outScore < thanScore : out.bytes.size() < than.bytes.size();
}

// The shortest way from `start` over every pen order, kept in `best` where it
// is better; orders that cannot be are given up early.
void sendChanges(Context& ctx, const Output& start, Output& best, bool& found) {
  const std::vector<PenChoice> choices = penChoices(ctx, start.picture);
  for (const std::vector<int>& order : penOrders(choices)) {
    Output out = start;
    bool hopeless = false;
    for (std::size_t position = 0; position < order.size() && !hopeless; ++position) {
      sendInPen(ctx, out, choices, order, position);
      hopeless = found && static_cast<int>(out.bytes.size()) > score(ctx, best);
    }
    if (hopeless) continue;
    finish(ctx, out);
    if (!found || isBetter(ctx, out, best)) {
      best = std::move(out);
      found = true;
    }
  }
}

// At least one byte for each run of the same character that is not a blank.
int leastTextBytes(const ScreenCells& wanted) {
  int runs = 0;
  for (const auto& row : wanted) {
    char last = ' ';
    for (const ConsoleCell& cell : row) {
      const char glyph = glyphOf(cell.character);
      if (glyph != ' ' && glyph != last) ++runs;
      last = glyph;
    }
  }
  return runs;
}

// A clear of the whole screen in a pen with this background (monochrome: in
// the default pen), or false where the clear would not show it.
bool clearScreen(Context& ctx, Output& out, int background) {
  if (ctx.caps.clearScreen.empty()) return false;
  TerminalPen pen;
  if (ctx.colour) {
    if (!ctx.caps.backColourErase) return false;
    const TerminalPen& current = out.picture.pen;
    if (current.background == background && current.foreground >= 0 && current.reverse == 0) {
      pen = current;
    } else {
      std::array<int, 16> counts{};
      for (const auto& row : ctx.wanted) {
        for (const ConsoleCell& cell : row) {
          if ((cell.backgroundColour & 7) == background) ++counts[cell.textColour & 15];
        }
      }
      const int foreground =
          static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      pen = colourPen(ctx, foreground, background);
    }
  } else {
    if (!isDefaultPen(out.picture.pen) && ctx.caps.exitAttributes.empty()) return false;
    pen = monochromePen(false);
  }
  out.bytes += changePen(ctx, out.picture.pen, pen);
  out.bytes += ctx.caps.clearScreen;
  for (auto& row : out.picture.cells) row.fill(cellWrittenWith(ctx, out.picture.pen, ' '));
  setCursor(out, 0, 0);
  return true;
}

// Strips "$<...>" padding, which only slow terminals need.
std::string withoutPadding(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t start = text.find("$<");
    const std::size_t stop = start == std::string_view::npos ? start : text.find('>', start);
    if (stop == std::string_view::npos) break;
    const std::string_view inside = text.substr(start + 2, stop - start - 2);
    const bool padding =
        !inside.empty() && inside.find_first_not_of("0123456789.*/") == std::string_view::npos;
    out += text.substr(0, padding ? start : stop + 1);
    text.remove_prefix(stop + 1);
  }
  out += text;
  return out;
}

std::string stringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

}  // namespace

TerminalCapabilities readTerminalCapabilities() {
  TerminalCapabilities caps;
  caps.clearScreen = stringCapability("clear");
  caps.cursorAddress = stringCapability("cup");
  caps.cursorHome = stringCapability("home");
  caps.carriageReturn = stringCapability("cr");
  caps.cursorLeft = stringCapability("cub1");
  caps.cursorRight = stringCapability("cuf1");
  caps.cursorUp = stringCapability("cuu1");
  caps.cursorDown = stringCapability("cud1");
  caps.parmLeft = stringCapability("cub");
  caps.parmRight = stringCapability("cuf");
  caps.parmUp = stringCapability("cuu");
  caps.parmDown = stringCapability("cud");
  caps.columnAddress = stringCapability("hpa");
  caps.rowAddress = stringCapability("vpa");
  caps.eraseChars = stringCapability("ech");
  caps.clearToEol = stringCapability("el");
  caps.repeatChar = stringCapability("rep");
  caps.exitAttributes = stringCapability("sgr0");
  caps.enterBold = stringCapability("bold");
  caps.enterReverse = stringCapability("rev");
  caps.enterStandout = stringCapability("smso");
  caps.setForeground = stringCapability("setaf");
  caps.setBackground = stringCapability("setab");
  caps.enterAltScreen = stringCapability("smcup");
  caps.leaveAltScreen = stringCapability("rmcup");
  caps.colours = std::max(tigetnum("colors"), 0);
  if (caps.setForeground.empty() || caps.setBackground.empty()) caps.colours = 0;
  caps.backColourErase = tigetflag("bce") > 0;
  caps.autoMargins = tigetflag("am") > 0;
  caps.newlineGlitch = tigetflag("xenl") > 0;
  return caps;
}

TerminalPicture unknownPicture() {
  TerminalPicture picture;
  for (auto& row : picture.cells) row.fill(ConsoleCell{0, 0, 0});
  return picture;
}

std::string encodeFrame(TerminalPicture& shown, const ScreenCells& wanted, int cursorRow,
                        int cursorColumn, const TerminalCapabilities& caps) {
  Context ctx{caps,
              wanted,
              std::clamp(cursorRow, 0, kScreenRows - 1),
              std::clamp(cursorColumn, 0, kScreenColumns - 1),
              caps.colours >= 8,
              !caps.enterReverse.empty() || !caps.enterStandout.empty(),
              !caps.autoMargins || caps.newlineGlitch,
              {},
              {},
              {},
              {},
              {},
              {},
              {},
              {},
              {}};
  for (auto& row : ctx.cupLength) row.fill(-1);
  for (auto* lengths :
       {&ctx.hpaLength, &ctx.cufLength, &ctx.cubLength, &ctx.echLength, &ctx.repLength}) {
    lengths->fill(-1);
  }
  for (auto* lengths : {&ctx.vpaLength, &ctx.cuuLength, &ctx.cudLength}) lengths->fill(-1);

  const Output start{std::string(), shown};
  Output best;
  bool found = false;
  sendChanges(ctx, start, best, found);
  // A clear may be cheaper: in each background that is wanted.
  std::array<bool, 8> wantedBackground{};
  for (const auto& row : wanted) {
    for (const ConsoleCell& cell : row) wantedBackground[cell.backgroundColour & 7] = true;
  }
  const int textBytes = leastTextBytes(wanted);
  for (int background = 0; background < 8; ++background) {
    if (ctx.colour ? !wantedBackground[background] : background > 0) continue;
    Output cleared = start;
    if (!clearScreen(ctx, cleared, background)) continue;
    if (static_cast<int>(cleared.bytes.size()) + textBytes > score(ctx, best)) continue;
    sendChanges(ctx, cleared, best, found);
  }
  shown = best.picture;
  return best.bytes;
}
