#include "console/frame_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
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
constexpr int kPenKeys = 128;    // text colour and background of a cell, as one number

// The console's colours 0-7 are black, blue, green, cyan, red, magenta, brown
// and light grey; the terminal numbers them in another order.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// ---- Sets of the columns of a row

static_assert(kScreenColumns > 64 && kScreenColumns <= 128);
constexpr std::uint64_t kHighColumns = (std::uint64_t{1} << (kScreenColumns - 64)) - 1;

struct ColumnSet {
  std::uint64_t low = 0;   // columns 0 to 63
  std::uint64_t high = 0;  // columns from 64
  bool operator==(const ColumnSet&) const = default;
};

using ScreenSets = std::array<ColumnSet, kScreenRows>;

ColumnSet operator&(ColumnSet a, ColumnSet b) { return {a.low & b.low, a.high & b.high}; }
ColumnSet operator|(ColumnSet a, ColumnSet b) { return {a.low | b.low, a.high | b.high}; }
ColumnSet operator~(ColumnSet a) { return {~a.low, ~a.high & kHighColumns}; }
bool isEmpty(ColumnSet set) { return (set.low | set.high) == 0; }

void insert(ColumnSet& set, int column) {
  if (column < 64) {
    set.low |= std::uint64_t{1} << column;
  } else {
    set.high |= std::uint64_t{1} << (column - 64);
  }
}

// The first column from `column` on that is in the set, else kScreenColumns.
int nextIn(const ColumnSet& set, int column) {
  if (column < 64) {
    const std::uint64_t bits = set.low >> column;
    if (bits != 0) return column + std::countr_zero(bits);
    column = 64;
  }
  if (column >= kScreenColumns) return kScreenColumns;
  const std::uint64_t bits = set.high >> (column - 64);
  return bits != 0 ? column + std::countr_zero(bits) : kScreenColumns;
}

int nextOutside(const ColumnSet& set, int column) { return nextIn(~set, column); }

// The columns before `column`.
ColumnSet columnsBefore(int column) {
  if (column <= 0) return {};
  if (column < 64) return {(std::uint64_t{1} << column) - 1, 0};
  return {~std::uint64_t{0}, (std::uint64_t{1} << (column - 64)) - 1};
}

// The last column before `column` that is in the set, else -1.
int lastBefore(const ColumnSet& set, int column) {
  const ColumnSet part = set & columnsBefore(column);
  if (part.high != 0) return 127 - std::countl_zero(part.high);
  return part.low != 0 ? 63 - std::countl_zero(part.low) : -1;
}

// Each column moved one to the left.
ColumnSet shiftedLeft(const ColumnSet& set) {
  return {set.low >> 1 | set.high << 63, set.high >> 1};
}

// Each column moved one to the right.
ColumnSet shiftedRight(const ColumnSet& set) {
  return {set.low << 1, (set.high << 1 | set.low >> 63) & kHighColumns};
}

bool contains(const ColumnSet& set, int column) {
  return ((column < 64 ? set.low >> column : set.high >> (column - 64)) & 1) != 0;
}

// A number spread over all bits, for hash tables.
std::uint64_t mixed(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

// An open hash table from keys to indices, empty until the first is added.
struct IndexTable {
  std::vector<std::uint64_t> keys;
  std::vector<int> indices;  // -1 where free
  std::size_t count = 0;
};

std::size_t slotOf(const IndexTable& table, std::uint64_t key) {
  const std::size_t mask = table.indices.size() - 1;
  std::size_t slot = static_cast<std::size_t>(mixed(key)) & mask;
  while (table.indices[slot] >= 0 && table.keys[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

// The index kept for `key`, else -1.
int lookUp(const IndexTable& table, std::uint64_t key) {
  return table.indices.empty() ? -1 : table.indices[slotOf(table, key)];
}

void add(IndexTable& table, std::uint64_t key, int index) {
  if ((table.count + 1) * 2 > table.indices.size()) {
    IndexTable larger;
    larger.keys.assign(std::max<std::size_t>(256, table.indices.size() * 2), 0);
    larger.indices.assign(larger.keys.size(), -1);
    for (std::size_t slot = 0; slot < table.indices.size(); ++slot) {
      if (table.indices[slot] < 0) continue;
      const std::size_t to = slotOf(larger, table.keys[slot]);
      larger.keys[to] = table.keys[slot];
      larger.indices[to] = table.indices[slot];
    }
    larger.count = table.count;
    table = std::move(larger);
  }
  const std::size_t slot = slotOf(table, key);
  table.keys[slot] = key;
  table.indices[slot] = index;
  ++table.count;
}

// Bytes that are not printable ASCII are shown as '?', never sent raw.
char glyphOf(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return (byte >= 32 && byte <= 126) ? character : '?';
}

// A line feed may reach the terminal as CR LF, so no motion relies on it.
bool usableMotion(const std::string& capability) {
  return !capability.empty() && capability.find('\n') == std::string::npos;
}

int lengthOf(const std::string& capability) {
  return usableMotion(capability) ? static_cast<int>(capability.size()) : kNever;
}

bool samePen(const TerminalPen& a, const TerminalPen& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.reverse == b.reverse;
}

// An expanded sequence: its cost, and where its text is kept.
struct Expansion {
  int cost = 0;  // 0 while not expanded yet
  int offset = 0;
  int size = 0;
};

// What sending one row in one pen does, the same wherever the cursor comes from.
struct RowPiece {
  bool sent = false;  // false where no way was found
  int first = 0;      // where the cursor goes first
  int endColumn = 0;  // where it ends; -1 after the last column
  std::string bytes;  // from `first` on
  ColumnSet touched;  // cells written or erased
  ColumnSet stillDifferent;
  std::array<ConsoleCell, kScreenColumns> cells{};  // the touched ones afterwards
};

// What a row piece depends on.
struct PieceKey {
  ColumnSet todo;
  ColumnSet erasable;
  TerminalPen pen;  // the terminal's pen
  int row = 0;
  int target = 0;  // the pen key that the cells are sent in
};

bool operator==(const PieceKey& a, const PieceKey& b) {
  return a.todo == b.todo && a.erasable == b.erasable && samePen(a.pen, b.pen) && a.row == b.row &&
         a.target == b.target;
}

std::uint64_t hashOf(const PieceKey& key) {
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
  const auto mix = [&](std::uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  };
  mix(key.todo.low);
  mix(key.todo.high);
  mix(key.erasable.low);
  mix(key.erasable.high);
  mix(static_cast<std::uint64_t>(key.row) << 32 | static_cast<std::uint32_t>(key.target));
  mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.pen.foreground)) << 32 |
      static_cast<std::uint32_t>(key.pen.background));
  mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.pen.bold)) << 32 |
      static_cast<std::uint32_t>(key.pen.reverse));
  return hash;
}

enum class Action : std::uint8_t { Move, Write, EraseChars, EraseLine, Repeat };

// A state of findPath's shortest path, and the step that reached it.
struct Step {
  int cost = kNever;
  std::int16_t fromColumn = -1;
  std::int16_t fromCover = 0;
  std::int16_t amount = 0;
  Action action = Action::Move;
};

// A cursor motion already worked out.
struct PlannedMove {
  std::string bytes;
  int rewritten = -1;  // the first column written again on the way, or -1
};

// What the shortest path of a row depends on.
struct PathKey {
  ColumnSet todo;
  ColumnSet erasable;
  ColumnSet blankish;
  ColumnSet rewritable;
  ColumnSet writable;
  ColumnSet sameNext;
  bool erase = false;
  bool operator==(const PathKey&) const = default;
};

std::uint64_t hashOf(const PathKey& key) {
  std::uint64_t hash = key.erase ? 1 : 0;
  for (const ColumnSet* set :
       {&key.todo, &key.erasable, &key.blankish, &key.rewritable, &key.writable, &key.sameNext}) {
    hash = mixed(hash ^ set->low) + set->high;
  }
  return mixed(hash);
}

// The steps of a row's shortest path.
struct RowPath {
  bool found = false;
  std::vector<Step> steps;
};

// A pen change already worked out.
struct PenChange {
  TerminalPen from;
  TerminalPen to;
  std::string bytes;
  TerminalPen result;
};

struct Context {
  Context(const TerminalCapabilities& capabilities, const ScreenCells& cells, int row, int column)
      : caps(capabilities),
        wanted(cells),
        cursorRow(std::clamp(row, 0, kScreenRows - 1)),
        cursorColumn(std::clamp(column, 0, kScreenColumns - 1)),
        colour(capabilities.colours >= 8),
        reverseAvailable(!capabilities.enterReverse.empty() || !capabilities.enterStandout.empty()),
        lastCellWritable(!capabilities.autoMargins || capabilities.newlineGlitch),
        returnLength(lengthOf(capabilities.carriageReturn)),
        leftLength(lengthOf(capabilities.cursorLeft)),
        rightLength(lengthOf(capabilities.cursorRight)),
        upLength(lengthOf(capabilities.cursorUp)),
        downLength(lengthOf(capabilities.cursorDown)),
        homeLength(lengthOf(capabilities.cursorHome)),
        clearToEolLength(lengthOf(capabilities.clearToEol)) {}

  const TerminalCapabilities& caps;
  const ScreenCells& wanted;
  int cursorRow;
  int cursorColumn;
  bool colour;            // colours >= 8
  bool reverseAvailable;  // monochrome: rev or smso
  bool lastCellWritable;  // false with am and no xenl: writing it would scroll
  int returnLength, leftLength, rightLength, upLength, downLength, homeLength, clearToEolLength;
  // Expanded sequences, filled as needed.
  std::array<std::array<Expansion, kScreenColumns>, kScreenRows> cup{};
  std::array<Expansion, kScreenColumns + 1> hpa{}, cuf{}, cub{}, ech{}, rep{};
  std::array<Expansion, kScreenRows + 1> vpa{}, cuu{}, cud{};
  std::string expansions;  // their texts
  // The wanted screen.
  std::array<int, kPenKeys> keyIndex{};  // of each pen key in keyShows, or -1
  std::vector<ScreenSets> keyShows;      // the cells each pen key shows
  ScreenSets noCells{};
  ScreenSets blank{};                                // wanted blank
  ScreenSets writable{};                             // a character may go there
  std::array<std::array<int, 16>, 8> textColours{};  // cells by background and text colour
  ScreenSets sameNext{};                             // the next column has the same character
  std::array<std::array<char, kScreenColumns>, kScreenRows> glyphs{};
  std::vector<int> keys;  // the pen keys in keyShows
  int textRuns = 0;       // runs of the same character that is not a blank
  // Work already done.
  std::vector<PenChange> penChanges;
  std::vector<PieceKey> pieceKeys;
  std::vector<RowPiece> pieces;
  IndexTable pieceTable;  // by the hash of the key
  std::vector<PlannedMove> moves;
  IndexTable moveTable;
  std::vector<std::string> repeats;  // repeat sequences by character and count
  IndexTable repeatTable;
  std::vector<PathKey> pathKeys;
  std::vector<RowPath> paths;
  IndexTable pathTable;
  std::vector<Step> steps;    // room for findPath
  std::vector<int> alongRow;  // costs of motions along a row, -1 where not known yet
};

void fillExpansion(Context& ctx, Expansion& slot, const std::string& capability, int first,
                   int second) {
  const std::size_t offset = ctx.expansions.size();
  if (capability.empty() || !expandPlainCapability(capability, first, second, ctx.expansions)) {
    ctx.expansions.resize(offset);
    ctx.expansions += expandCapability(capability, first, second);
  }
  const std::string_view text = std::string_view(ctx.expansions).substr(offset);
  slot.cost = text.empty() || text.find('\n') != std::string_view::npos
                  ? kNever
                  : static_cast<int>(text.size());
  slot.offset = static_cast<int>(offset);
  slot.size = static_cast<int>(text.size());
}

const Expansion& expansion(Context& ctx, Expansion& slot, const std::string& capability, int first,
                           int second = 0) {
  if (slot.cost == 0) fillExpansion(ctx, slot, capability, first, second);
  return slot;
}

std::string_view textOf(const Context& ctx, const Expansion& slot) {
  return std::string_view(ctx.expansions)
      .substr(static_cast<std::size_t>(slot.offset), static_cast<std::size_t>(slot.size));
}

const Expansion& cupOf(Context& ctx, int row, int column) {
  return expansion(ctx, ctx.cup[row][column], ctx.caps.cursorAddress, row, column);
}
const Expansion& hpaOf(Context& ctx, int column) {
  return expansion(ctx, ctx.hpa[column], ctx.caps.columnAddress, column);
}
const Expansion& vpaOf(Context& ctx, int row) {
  return expansion(ctx, ctx.vpa[row], ctx.caps.rowAddress, row);
}
const Expansion& cufOf(Context& ctx, int n) {
  return expansion(ctx, ctx.cuf[n], ctx.caps.parmRight, n);
}
const Expansion& cubOf(Context& ctx, int n) {
  return expansion(ctx, ctx.cub[n], ctx.caps.parmLeft, n);
}
const Expansion& cuuOf(Context& ctx, int n) {
  return expansion(ctx, ctx.cuu[n], ctx.caps.parmUp, n);
}
const Expansion& cudOf(Context& ctx, int n) {
  return expansion(ctx, ctx.cud[n], ctx.caps.parmDown, n);
}
int echCost(Context& ctx, int n) { return expansion(ctx, ctx.ech[n], ctx.caps.eraseChars, n).cost; }
// One repeat sequence writes n >= 2 copies of a character.
int repCost(Context& ctx, int n) {
  return n < 2 ? kNever : expansion(ctx, ctx.rep[n], ctx.caps.repeatChar, 'x', n).cost;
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
  return ctx.glyphs[row][column] != ' ' || isCursorCell(ctx, row, column);
}

bool differs(const Context& ctx, const ConsoleCell& shown, int row, int column) {
  const ConsoleCell& want = ctx.wanted[row][column];
  if (shown.character == 0 || shown.character != ctx.glyphs[row][column]) return true;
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

// The pen key of a wanted cell: the cells that one pen shows share it.
int keyOfCell(const Context& ctx, const ConsoleCell& want) {
  if (!ctx.colour) return isReverse(ctx, want) ? 1 : 0;
  return (want.textColour & 15) | (want.backgroundColour & 7) << 4;
}

// The pen key of the cells that `pen` shows, or -1 where it shows none.
int keyOfPen(const Context& ctx, const TerminalPen& pen) {
  if (!ctx.colour) {
    return pen.bold == 0 && (pen.reverse == 0 || pen.reverse == 1) ? pen.reverse : -1;
  }
  const bool known =
      pen.foreground >= 0 && pen.foreground < 16 && pen.background >= 0 && pen.background < 8;
  return pen.bold >= 0 && pen.reverse == 0 && known ? pen.foreground | pen.background << 4 : -1;
}

const ScreenSets& showsOf(const Context& ctx, int key) {
  const int index = key < 0 ? -1 : ctx.keyIndex[static_cast<std::size_t>(key)];
  return index < 0 ? ctx.noCells : ctx.keyShows[static_cast<std::size_t>(index)];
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

// The sets of the wanted screen that every pass uses.
void prepare(Context& ctx) {
  ctx.keyIndex.fill(-1);
  // Cells of one pen key from `from` up to `to`.
  auto addRun = [&](int key, int row, int from, int to) {
    auto& index = ctx.keyIndex[static_cast<std::size_t>(key)];
    if (index < 0) {
      index = static_cast<int>(ctx.keyShows.size());
      ctx.keyShows.emplace_back();
      ctx.keys.push_back(key);
    }
    ColumnSet& shows = ctx.keyShows[static_cast<std::size_t>(index)][row];
    shows = shows | (columnsBefore(to) & ~columnsBefore(from));
  };
  for (int row = 0; row < kScreenRows; ++row) {
    const auto& cells = ctx.wanted[row];
    auto& glyphs = ctx.glyphs[row];
    std::array<std::uint64_t, 2> blank{};
    std::array<std::uint64_t, 2> sameNext{};
    char last = ' ';
    int runKey = keyOfCell(ctx, cells[0]);
    int runStart = 0;
    for (int column = 0; column < kScreenColumns; ++column) {
      const ConsoleCell& want = cells[column];
      const char glyph = glyphOf(want.character);
      glyphs[column] = glyph;
      if (glyph == ' ') {
        blank[static_cast<std::size_t>(column >> 6)] |= std::uint64_t{1} << (column & 63);
      } else if (glyph != last) {
        ++ctx.textRuns;
      }
      if (column > 0 && glyph == last) {
        sameNext[static_cast<std::size_t>((column - 1) >> 6)] |= std::uint64_t{1}
                                                                 << ((column - 1) & 63);
      }
      last = glyph;
      const int key = keyOfCell(ctx, want);
      if (key != runKey) {
        addRun(runKey, row, runStart, column);
        runKey = key;
        runStart = column;
      }
      ++ctx.textColours[want.backgroundColour & 7][want.textColour & 15];
    }
    addRun(runKey, row, runStart, kScreenColumns);
    ctx.blank[row] = ColumnSet{blank[0], blank[1]};
    ctx.sameNext[row] = ColumnSet{sameNext[0], sameNext[1]};
    ctx.writable[row] = ~ColumnSet{};
  }
  if (!ctx.lastCellWritable) ctx.writable[kScreenRows - 1] = columnsBefore(kScreenColumns - 1);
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
      parts.push_back(expandCapability(caps.setForeground, terminalIndex(ctx, target.foreground)));
    }
    if (both || pen.background != target.background) {
      parts.push_back(expandCapability(caps.setBackground, terminalIndex(ctx, target.background)));
    }
    pen.foreground = target.foreground;
    pen.background = target.background;
  }
  return joinSgr(parts);
}

// The bytes that turn `pen` into `target`, worked out once; `pen` becomes what
// the terminal has afterwards.
std::string_view changePenCached(Context& ctx, TerminalPen& pen, const TerminalPen& target) {
  for (const PenChange& change : ctx.penChanges) {
    if (samePen(change.from, pen) && samePen(change.to, target)) {
      pen = change.result;
      return change.bytes;
    }
  }
  PenChange change{pen, target, {}, pen};
  change.bytes = changePen(ctx, change.result, target);
  pen = change.result;
  ctx.penChanges.push_back(std::move(change));
  return ctx.penChanges.back().bytes;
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
    consider(best, distance * ctx.upLength, Vertical::UpOnce);
    consider(best, cuuOf(ctx, distance).cost, Vertical::UpBy);
  } else {
    consider(best, distance * ctx.downLength, Vertical::DownOnce);
    consider(best, cudOf(ctx, distance).cost, Vertical::DownBy);
  }
  consider(best, vpaOf(ctx, to).cost, Vertical::ToRow);
  return best;
}

// Along a row; `rewritable` holds the cells the current pen may write again.
HorizontalStep planHorizontal(Context& ctx, int from, int to, const ColumnSet* rewritable) {
  if (from == to) return {};
  HorizontalStep best{kNever, false, Horizontal::ToColumn};
  for (const bool returnFirst : {false, true}) {
    const int start = returnFirst ? 0 : from;
    const int base = returnFirst ? ctx.returnLength : 0;
    if (base >= kNever) continue;
    if (start == to) {
      consider(best, base, returnFirst, Horizontal::Stay);
      continue;
    }
    const int distance = std::abs(to - start);
    if (to < start) {
      consider(best, base + distance * ctx.leftLength, returnFirst, Horizontal::LeftOnce);
      consider(best, base + cubOf(ctx, distance).cost, returnFirst, Horizontal::LeftBy);
    } else {
      consider(best, base + distance * ctx.rightLength, returnFirst, Horizontal::RightOnce);
      consider(best, base + cufOf(ctx, distance).cost, returnFirst, Horizontal::RightBy);
      if (base + distance < best.cost && rewritable != nullptr &&
          nextOutside(*rewritable, start) >= to) {
        consider(best, base + distance, returnFirst, Horizontal::Rewrite);
      }
    }
    consider(best, base + hpaOf(ctx, to).cost, returnFirst, Horizontal::ToColumn);
  }
  return best;
}

// The cost of planHorizontal from one column to one further on, through a
// table of the costs without writing cells again.
int alongRowCost(Context& ctx, int from, int to, const ColumnSet& rewritable) {
  if (ctx.alongRow.empty())
    ctx.alongRow.assign(static_cast<std::size_t>(kScreenColumns + 1) * (kScreenColumns + 1), -1);
  int& slot = ctx.alongRow[static_cast<std::size_t>(from * (kScreenColumns + 1) + to)];
  if (slot < 0) slot = planHorizontal(ctx, from, to, nullptr).cost;
  int cost = slot;
  if (nextOutside(rewritable, from) >= to) cost = std::min(cost, to - from);
  if (ctx.returnLength < kNever && nextOutside(rewritable, 0) >= to) {
    cost = std::min(cost, ctx.returnLength + to);
  }
  return cost;
}

// From (fromRow, fromColumn), -1 where not known, to a cell.
Move planMove(Context& ctx, int fromRow, int fromColumn, int toRow, int toColumn,
              const ColumnSet* rewritable) {
  Move best;
  best.cost = cupOf(ctx, toRow, toColumn).cost;
  const bool known = fromRow >= 0 && fromColumn >= 0;
  if (known) {
    const VerticalStep vertical = planVertical(ctx, fromRow, toRow);
    const HorizontalStep horizontal = planHorizontal(ctx, fromColumn, toColumn, rewritable);
    if (vertical.cost + horizontal.cost < best.cost) {
      best = Move{vertical.cost + horizontal.cost, MoveKind::Relative, vertical, horizontal};
    }
  }
  if (ctx.homeLength < best.cost) {
    const VerticalStep vertical = planVertical(ctx, 0, toRow);
    const HorizontalStep horizontal = planHorizontal(ctx, 0, toColumn, rewritable);
    const int cost = ctx.homeLength + vertical.cost + horizontal.cost;
    if (cost < best.cost) best = Move{cost, MoveKind::Home, vertical, horizontal};
  }
  return best;
}

void emitVertical(Context& ctx, std::string& bytes, int from, int to, Vertical kind) {
  const int distance = std::abs(to - from);
  switch (kind) {
    case Vertical::Stay: break;
    case Vertical::UpOnce:
      for (int i = 0; i < distance; ++i) bytes += ctx.caps.cursorUp;
      break;
    case Vertical::UpBy: bytes += textOf(ctx, cuuOf(ctx, distance)); break;
    case Vertical::DownOnce:
      for (int i = 0; i < distance; ++i) bytes += ctx.caps.cursorDown;
      break;
    case Vertical::DownBy: bytes += textOf(ctx, cudOf(ctx, distance)); break;
    case Vertical::ToRow: bytes += textOf(ctx, vpaOf(ctx, to)); break;
  }
}

// Returns the first column written again on the way, or -1.
int emitHorizontal(Context& ctx, std::string& bytes, int row, int from, int to,
                   const HorizontalStep& step) {
  if (step.returnFirst) {
    bytes += ctx.caps.carriageReturn;
    from = 0;
  }
  const int distance = std::abs(to - from);
  switch (step.kind) {
    case Horizontal::Stay: break;
    case Horizontal::LeftOnce:
      for (int i = 0; i < distance; ++i) bytes += ctx.caps.cursorLeft;
      break;
    case Horizontal::LeftBy: bytes += textOf(ctx, cubOf(ctx, distance)); break;
    case Horizontal::RightOnce:
      for (int i = 0; i < distance; ++i) bytes += ctx.caps.cursorRight;
      break;
    case Horizontal::RightBy: bytes += textOf(ctx, cufOf(ctx, distance)); break;
    case Horizontal::ToColumn: bytes += textOf(ctx, hpaOf(ctx, to)); break;
    case Horizontal::Rewrite:
      for (int column = from; column < to; ++column) {
        bytes += ctx.glyphs[row][column];
      }
      return from;
  }
  return -1;
}

// The bytes that take the cursor to (row, column); returns the first column
// of the row written again on the way (up to `column`), or -1.
int emitMove(Context& ctx, std::string& bytes, int fromRow, int fromColumn, int row, int column,
             const ColumnSet* rewritable) {
  if (fromRow == row && fromColumn == column) return -1;
  const Move move = planMove(ctx, fromRow, fromColumn, row, column, rewritable);
  switch (move.kind) {
    case MoveKind::Address: bytes += textOf(ctx, cupOf(ctx, row, column)); break;
    case MoveKind::Home:
      bytes += ctx.caps.cursorHome;
      emitVertical(ctx, bytes, 0, row, move.vertical.kind);
      return emitHorizontal(ctx, bytes, row, 0, column, move.horizontal);
    case MoveKind::Relative:
      emitVertical(ctx, bytes, fromRow, row, move.vertical.kind);
      return emitHorizontal(ctx, bytes, row, fromColumn, column, move.horizontal);
  }
  return -1;
}

// The same through a table of motions already worked out.
int emitMoveCached(Context& ctx, std::string& bytes, int fromRow, int fromColumn, int row,
                   int column, const ColumnSet* rewritable) {
  if (fromRow == row && fromColumn == column) return -1;
  const bool usual = fromRow >= -1 && fromRow < kScreenRows && fromColumn >= -1 &&
                     fromColumn < kScreenColumns && (fromRow < 0) == (fromColumn < 0);
  if (!usual) return emitMove(ctx, bytes, fromRow, fromColumn, row, column, rewritable);
  // Of the cells the pen may write again, only these decide the motion.
  const bool fromStart = rewritable != nullptr && nextOutside(*rewritable, 0) >= column;
  const bool fromHere =
      rewritable != nullptr && fromColumn >= 0 && nextOutside(*rewritable, fromColumn) >= column;
  const std::uint64_t key =
      static_cast<std::uint64_t>(fromRow + 1) << 24 |
      static_cast<std::uint64_t>(fromColumn + 1) << 16 | static_cast<std::uint64_t>(row) << 9 |
      static_cast<std::uint64_t>(column) << 2 | static_cast<std::uint64_t>(fromStart) << 1 |
      static_cast<std::uint64_t>(fromHere);
  int index = lookUp(ctx.moveTable, key);
  if (index < 0) {
    PlannedMove move;
    move.rewritten = emitMove(ctx, move.bytes, fromRow, fromColumn, row, column, rewritable);
    index = static_cast<int>(ctx.moves.size());
    ctx.moves.push_back(std::move(move));
    add(ctx.moveTable, key, index);
  }
  const PlannedMove& move = ctx.moves[static_cast<std::size_t>(index)];
  bytes += move.bytes;
  return move.rewritten;
}

// ---- One row in one pen

std::string_view repeatText(Context& ctx, char glyph, int count) {
  const auto key = static_cast<std::uint64_t>(static_cast<unsigned char>(glyph)) << 8 |
                   static_cast<std::uint64_t>(count);
  int index = lookUp(ctx.repeatTable, key);
  if (index < 0) {
    index = static_cast<int>(ctx.repeats.size());
    ctx.repeats.push_back(expandCapability(ctx.caps.repeatChar, glyph, count));
    add(ctx.repeatTable, key, index);
  }
  return ctx.repeats[static_cast<std::size_t>(index)];
}

// The cheapest way to send a row's cells of one pen, from the first of them
// on. A shortest path over (cursor column, how far an erase already reaches).
RowPath findPath(Context& ctx, const PathKey& key) {
  const ColumnSet& todo = key.todo;
  const ColumnSet& blankish = key.blankish;
  const ColumnSet& writable = key.writable;
  const ColumnSet todoBlank = todo & blankish;
  const ColumnSet text = todo & ~blankish;
  const ColumnSet erasableBlank = key.erasable & blankish;
  RowPath path;
  const int first = nextIn(todo, 0);
  if (first == kScreenColumns) return path;
  const bool eraseChars = key.erase && !ctx.caps.eraseChars.empty();
  const bool eraseLine = key.erase && !ctx.caps.clearToEol.empty();
  const bool repeat = !ctx.caps.repeatChar.empty();
  // The cells this pen may write, and those among them that go on in a run
  // of the same character into the next column.
  const ColumnSet fits = writable & (todo | key.rewritable);
  const ColumnSet joined = fits & shiftedLeft(fits) & key.sameNext;
  // How far a repeat from a column may go: to the end of its run, or to the
  // last cell of the run still to send.
  auto runOf = [&](int column) {
    return contains(fits, column) ? nextOutside(joined, column) - column + 1 : 0;
  };
  auto usefulOf = [&](int column) {
    if (!contains(fits, column)) return 0;
    const int last = lastBefore(todo, nextOutside(joined, column) + 1);
    return last >= column ? last - column + 1 : 0;
  };

  // Where erases may end: after a run of blanks still to send.
  const ColumnSet endSet = shiftedRight(todoBlank) & ~todoBlank;
  std::array<int, kScreenColumns + 1> ends{};
  int endCount = 0;
  for (int column = nextIn(endSet, 0); column < kScreenColumns;
       column = nextIn(endSet, column + 1)) {
    ends[static_cast<std::size_t>(endCount++)] = column;
  }
  ends[static_cast<std::size_t>(endCount++)] = kScreenColumns;
  const int covers = endCount + 1;  // 0: no erase reaches ahead; at most 42
  // For each column where an erase ends, its cover.
  std::array<int, kScreenColumns + 1> coverAt{};
  for (int cover = 1; cover < covers; ++cover) {
    coverAt[static_cast<std::size_t>(ends[static_cast<std::size_t>(cover - 1)])] = cover;
  }
  auto coverOf = [&](int column, int end) {
    return end <= column ? 0 : coverAt[static_cast<std::size_t>(end)];
  };
  // The index of the first end after a column.
  auto endAfter = [&](int column) {
    return coverAt[static_cast<std::size_t>(nextIn(endSet, column + 1))] - 1;
  };
  // A step counts only where its bit is set in `reached`.
  std::vector<Step>& steps = ctx.steps;
  if (steps.size() < static_cast<std::size_t>((kScreenColumns + 1) * covers)) {
    steps.resize(static_cast<std::size_t>((kScreenColumns + 1) * covers));
  }
  std::array<std::uint64_t, kScreenColumns + 1> reached{};
  ColumnSet reachedColumns;  // those before the last column with any state reached
  auto at = [&](int column, int cover) -> Step& {
    return steps[static_cast<std::size_t>(column * covers + cover)];
  };
  auto relax = [&](int column, int end, int cost, int fromColumn, int fromCover, Action action,
                   int amount) {
    const int cover = coverOf(column, end);
    const std::uint64_t bit = std::uint64_t{1} << cover;
    Step& step = at(column, cover);
    auto& here = reached[static_cast<std::size_t>(column)];
    if (cost < ((here & bit) != 0 ? step.cost : kNever)) {
      if (column < kScreenColumns) insert(reachedColumns, column);
      here |= bit;
      step = Step{cost, static_cast<std::int16_t>(fromColumn), static_cast<std::int16_t>(fromCover),
                  static_cast<std::int16_t>(amount), action};
    }
  };
  // Blanks that an erase already reaches are settled: the next cell to send.
  auto nextOf = [&](int column, int end) {
    return std::min(nextIn(text, column), nextIn(todo, std::max(column, end)));
  };

  // States whose cost with a lower bound of what is left exceeds the cost of
  // a path found are left out. The bound never drops by more than a step
  // costs, so shortest paths keep the very steps they had without this.
  // What is left: a byte for each run of the same character still to send
  // (its last cell stands for it), or without repeats for each character.
  ColumnSet lastOfRun = text;
  if (repeat) {
    lastOfRun = ColumnSet{};
    for (int column = nextIn(text, 0); column < kScreenColumns;) {
      const int end = nextOutside(joined, column);
      insert(lastOfRun, lastBefore(text, end + 1));
      column = nextIn(text, end + 1);
    }
  }
  std::array<int, kScreenColumns + 1> textLeft{};  // from each column on
  for (int column = kScreenColumns - 1; column >= 0; --column) {
    textLeft[static_cast<std::size_t>(column)] =
        textLeft[static_cast<std::size_t>(column + 1)] + (contains(lastOfRun, column) ? 1 : 0);
  }
  // And a byte while blanks are left to send.
  auto leastLeft = [&](int column, int end) {
    return textLeft[static_cast<std::size_t>(column)] +
           (nextIn(todoBlank, std::max(column, end)) < kScreenColumns ? 1 : 0);
  };
  // A path: erase as far as may be at each blank to send, write the rest.
  int bound = 0;
  for (int column = first, end = 0; bound < kNever;) {
    const int next = nextOf(column, end);
    if (next == kScreenColumns) break;
    // The furthest end of blanks that an erase from here reaches.
    const int reach = nextOutside(key.erasable, column);
    const int stop = reach == kScreenColumns ? kScreenColumns : lastBefore(endSet, reach + 1);
    if (next > column) {
      bound += alongRowCost(ctx, column, next, key.rewritable);
      column = next;
    } else if (eraseChars && column >= end && contains(blankish, column) && stop > column) {
      bound += echCost(ctx, stop - column);
      end = stop;
    } else if (contains(writable, column)) {
      bound += 1;
      ++column;
    } else {
      bound = kNever;
    }
    if (end <= column) end = 0;
  }

  at(first, 0).cost = 0;
  reached[static_cast<std::size_t>(first)] = 1;
  insert(reachedColumns, first);
  int bestColumn = -1;
  int bestCover = 0;
  // The columns with a state, in order; steps only go on to later columns,
  // or to later covers of the same one.
  for (int column = first; column <= kScreenColumns;
       column = column == kScreenColumns ? column + 1 : nextIn(reachedColumns, column + 1)) {
    if (reached[static_cast<std::size_t>(column)] == 0) continue;
    const bool writableHere = column < kScreenColumns && contains(writable, column);
    const bool blankishHere = column < kScreenColumns && contains(blankish, column);
    // Erases from cover 0 reach covers above it, taken in turn in this loop.
    for (std::uint64_t left = reached[static_cast<std::size_t>(column)]; left != 0;) {
      const int cover = std::countr_zero(left);
      const int cost = at(column, cover).cost;
      const int end = cover == 0 ? 0 : ends[static_cast<std::size_t>(cover - 1)];
      const int next = nextOf(column, end);
      if (cost + leastLeft(column, end) > bound) {
        // Left out.
      } else if (next == kScreenColumns) {
        if (bestColumn < 0 || cost < at(bestColumn, bestCover).cost) {
          bestColumn = column;
          bestCover = cover;
          bound = std::min(bound, cost);
        }
      } else if (next > column) {
        const int moveCost = alongRowCost(ctx, column, next, key.rewritable);
        relax(next, end, cost + moveCost, column, cover, Action::Move, next);
      } else {
        if (writableHere) {
          relax(column + 1, end, cost + 1, column, cover, Action::Write, 1);
          if (repeat) {
            // The same amount twice would change nothing.
            const int run = runOf(column);
            const int rest = usefulOf(column);
            if (run >= 2) {
              relax(column + run, end, cost + repCost(ctx, run), column, cover, Action::Repeat,
                    run);
            }
            if (rest >= 2 && rest != run) {
              relax(column + rest, end, cost + repCost(ctx, rest), column, cover, Action::Repeat,
                    rest);
            }
          }
        }
        if (blankishHere && column >= end) {
          if (eraseChars) {
            // The ends are in order: from the first after this column to the reach.
            const int reach = nextOutside(key.erasable, column);
            for (int index = endAfter(column); index < endCount; ++index) {
              const int stop = ends[static_cast<std::size_t>(index)];
              if (stop > reach) break;
              relax(column, stop, cost + echCost(ctx, stop - column), column, cover,
                    Action::EraseChars, stop - column);
            }
          }
          if (eraseLine && nextOutside(erasableBlank, column) == kScreenColumns) {
            relax(column, kScreenColumns, cost + ctx.clearToEolLength, column, cover,
                  Action::EraseLine, kScreenColumns - column);
          }
        }
      }
      const int above = cover + 1;
      left = above >= 64 ? 0 : reached[static_cast<std::size_t>(column)] >> above << above;
    }
  }

  if (bestColumn < 0) return path;
  path.found = true;
  for (int column = bestColumn, cover = bestCover; column != first || cover != 0;) {
    const Step& step = at(column, cover);
    path.steps.push_back(step);
    column = step.fromColumn;
    cover = step.fromCover;
  }
  std::reverse(path.steps.begin(), path.steps.end());
  return path;
}

// The index of `key` among `keys`, found through `table` by its hash; keys
// of the same hash are told apart by a second look. -1 when it is not there:
// `hash` is then the free one to add it under.
template <typename Key>
int indexOfKey(const IndexTable& table, const std::vector<Key>& keys, const Key& key,
               std::uint64_t& hash) {
  for (;; ++hash) {
    const int index = lookUp(table, hash);
    if (index < 0 || keys[static_cast<std::size_t>(index)] == key) return index;
  }
}

// The index of the path for a key, worked out once.
std::size_t pathFor(Context& ctx, const PathKey& key) {
  std::uint64_t hash = hashOf(key);
  if (const int found = indexOfKey(ctx.pathTable, ctx.pathKeys, key, hash); found >= 0) {
    return static_cast<std::size_t>(found);
  }
  const std::size_t index = ctx.paths.size();
  ctx.pathKeys.push_back(key);
  ctx.paths.push_back(findPath(ctx, key));
  add(ctx.pathTable, hash, static_cast<int>(index));
  return index;
}

// How the row's cells of this pen are sent, from the first of them on.
RowPiece planRow(Context& ctx, const PieceKey& key) {
  const int row = key.row;
  const ColumnSet shows = showsOf(ctx, key.target)[row];
  const ColumnSet rewritable = shows & ctx.writable[row];
  RowPiece piece;
  ColumnSet erased;  // touched cells erased last
  piece.first = nextIn(key.todo, 0);
  if (piece.first == kScreenColumns) return piece;
  const PathKey pathKey{key.todo,          key.erasable,      shows & ctx.blank[row], rewritable,
                        ctx.writable[row], ctx.sameNext[row], canErase(ctx, key.pen)};
  const std::size_t pathIndex = pathFor(ctx, pathKey);
  if (!ctx.paths[pathIndex].found) return piece;

  piece.sent = true;
  auto& written = piece.cells;
  // Writing changes a cell's character but not the colours it is given.
  const ConsoleCell inPen = cellWrittenWith(ctx, key.pen, ' ');
  auto write = [&](int from, int to, bool erase) {
    const ColumnSet cells = columnsBefore(to) & ~columnsBefore(from);
    piece.touched = piece.touched | cells;
    erased = erase ? erased | cells : erased & ~cells;
    for (int column = from; column < to; ++column) {
      written[column] = ConsoleCell{erase ? ' ' : ctx.glyphs[row][column], inPen.textColour,
                                    inPen.backgroundColour};
    }
  };
  int cursor = piece.first;  // -1 after the last column
  const auto pendingWrap = [](int column) { return column >= kScreenColumns ? -1 : column; };
  for (const Step& step : ctx.paths[pathIndex].steps) {
    const int column = step.fromColumn;
    const int amount = step.amount;
    switch (step.action) {
      case Action::Move: {
        const int rewritten = emitMoveCached(ctx, piece.bytes, cursor < 0 ? -1 : row, cursor, row,
                                             amount, &rewritable);
        if (rewritten >= 0) write(rewritten, amount, false);
        cursor = amount;
        break;
      }
      case Action::Write:
        piece.bytes += ctx.glyphs[row][column];
        write(column, column + 1, false);
        cursor = pendingWrap(column + 1);
        break;
      case Action::Repeat:
        piece.bytes += repeatText(ctx, ctx.glyphs[row][column], amount);
        write(column, column + amount, false);
        cursor = pendingWrap(column + amount);
        break;
      case Action::EraseChars:
      case Action::EraseLine:
        if (step.action == Action::EraseLine) {
          piece.bytes += ctx.caps.clearToEol;
        } else {
          piece.bytes += textOf(ctx, expansion(ctx, ctx.ech[amount], ctx.caps.eraseChars, amount));
        }
        write(column, column + amount, true);
        break;
    }
  }
  piece.endColumn = cursor;
  // A cell given its own character in a pen that shows it looks as wanted.
  const bool showing = keyOfPen(ctx, key.pen) == key.target;
  const ColumnSet asWanted =
      showing ? piece.touched & shows & ~(erased & ~ctx.blank[row]) : ColumnSet{};
  const ColumnSet unsure = piece.touched & ~asWanted;
  for (int column = nextIn(unsure, 0); column < kScreenColumns;
       column = nextIn(unsure, column + 1)) {
    if (differs(ctx, written[column], row, column)) insert(piece.stillDifferent, column);
  }
  return piece;
}

// Of the erasable cells, those that matter to planRow: in each run of them,
// from the first blank to the furthest end of blanks still to send.
ColumnSet erasableThatCounts(const ColumnSet& erasable, const ColumnSet& todoBlank,
                             const ColumnSet& blankish) {
  const ColumnSet ends = shiftedRight(todoBlank) & ~todoBlank;
  ColumnSet counts;
  for (int first = nextIn(erasable, 0); first < kScreenColumns;) {
    const int stop = nextOutside(erasable, first);
    const int end = stop == kScreenColumns ? kScreenColumns : lastBefore(ends, stop + 1);
    const int blank = nextIn(blankish, first);
    if (blank < end) counts = counts | (columnsBefore(end) & ~columnsBefore(blank));
    first = nextIn(erasable, stop);
  }
  return counts;
}

// The index of the piece for a key, worked out once.
std::size_t pieceFor(Context& ctx, const PieceKey& key) {
  std::uint64_t hash = hashOf(key);
  if (const int found = indexOfKey(ctx.pieceTable, ctx.pieceKeys, key, hash); found >= 0) {
    return static_cast<std::size_t>(found);
  }
  const std::size_t index = ctx.pieces.size();
  if (index == 0) ctx.pieces.reserve(64);
  ctx.pieceKeys.push_back(key);
  ctx.pieces.push_back(planRow(ctx, key));
  add(ctx.pieceTable, hash, static_cast<int>(index));
  return index;
}

// ---- Passes

struct Output {
  std::string bytes;
  TerminalPicture picture;
  bool cleared = false;  // every cell is the same blank
};

// A pen that cells are sent in, with the number of cells that need it.
struct PenChoice {
  TerminalPen pen;
  int key = 0;
  int cells = 0;
};

// What a trial did to the picture, to be done again for the best one.
enum class EffectKind : std::uint8_t { Pen, Rewrite, Piece };

struct Effect {
  EffectKind kind = EffectKind::Pen;
  int row = 0;
  int from = 0;  // Rewrite: the columns from `from` up to `to`; Piece: its index
  int to = 0;
  TerminalPen pen;  // Pen: the pen afterwards
};

// One way of sending the changes, as far as it went.
struct Trial {
  int start = 0;     // the index of the output it starts from
  ScreenSets needs;  // cells that still look different
  int cursorRow = -1;
  int cursorColumn = -1;
  TerminalPen pen;
  std::string bytes;
  std::vector<Effect> effects;
};

struct Search {
  std::vector<Output> starts;
  Trial best;
  bool found = false;
  int bestScore = 0;
};

ScreenSets needsOf(const Context& ctx, const TerminalPicture& picture) {
  ScreenSets needs{};
  for (int row = 0; row < kScreenRows; ++row) {
    std::array<std::uint64_t, 2> words{};
    for (int column = 0; column < kScreenColumns; ++column) {
      const ConsoleCell& shown = picture.cells[row][column];
      const ConsoleCell& want = ctx.wanted[row][column];
      // The same character in the wanted colours never differs.
      const bool exact = ctx.colour && shown.backgroundColour == (want.backgroundColour & 7) &&
                         shown.textColour == (want.textColour & 15);
      const bool differ = shown.character != ctx.glyphs[row][column] ||
                          (!exact && differs(ctx, shown, row, column));
      words[static_cast<std::size_t>(column >> 6)] |= std::uint64_t{differ} << (column & 63);
    }
    needs[row] = ColumnSet{words[0], words[1]};
  }
  return needs;
}

// The same where every cell shows `blank`: a wanted blank looks the same where
// the background matches (monochrome: where both are or are not reverse),
// but for the text colour under the cursor.
ScreenSets needsAfterClear(const Context& ctx, const ConsoleCell& blank) {
  ScreenSets same{};
  for (std::size_t index = 0; index < ctx.keys.size(); ++index) {
    const int key = ctx.keys[index];
    const bool matches =
        ctx.colour ? (key >> 4) == blank.backgroundColour : isReverse(ctx, blank) == (key == 1);
    if (!matches) continue;
    for (int row = 0; row < kScreenRows; ++row) same[row] = same[row] | ctx.keyShows[index][row];
  }
  ScreenSets needs{};
  for (int row = 0; row < kScreenRows; ++row) needs[row] = ~(ctx.blank[row] & same[row]);
  const int row = ctx.cursorRow;
  const int column = ctx.cursorColumn;
  const ColumnSet cursor = columnsBefore(column + 1) & ~columnsBefore(column);
  needs[row] = differs(ctx, blank, row, column) ? needs[row] | cursor : needs[row] & ~cursor;
  return needs;
}

// The pens of the cells that differ, in the order of their first cell.
std::vector<PenChoice> penChoices(const Context& ctx, const ScreenSets& needs) {
  std::vector<PenChoice> choices;
  std::vector<int> choiceOf(ctx.keys.size(), -1);
  std::vector<std::pair<int, int>> found;  // first column and key index, in a row
  for (int row = 0; row < kScreenRows; ++row) {
    if (isEmpty(needs[row])) continue;
    found.clear();
    for (std::size_t index = 0; index < ctx.keys.size(); ++index) {
      const ColumnSet cells = needs[row] & ctx.keyShows[index][row];
      if (isEmpty(cells)) continue;
      const int count = std::popcount(cells.low) + std::popcount(cells.high);
      if (choiceOf[index] >= 0) {
        choices[static_cast<std::size_t>(choiceOf[index])].cells += count;
        continue;
      }
      found.emplace_back(nextIn(cells, 0), static_cast<int>(index));
    }
    std::sort(found.begin(), found.end());
    for (const auto& [column, index] : found) {
      const int key = ctx.keys[static_cast<std::size_t>(index)];
      choiceOf[static_cast<std::size_t>(index)] = static_cast<int>(choices.size());
      const TerminalPen pen =
          ctx.colour ? colourPen(ctx, key & 15, key >> 4) : monochromePen(key == 1);
      const ColumnSet cells = needs[row] & ctx.keyShows[static_cast<std::size_t>(index)][row];
      choices.push_back(PenChoice{pen, key, std::popcount(cells.low) + std::popcount(cells.high)});
    }
  }
  return choices;
}

// Shorter is better, but a few bytes more are worth a pen left right for
// typing at the cursor, which saves a pen change in the frame after.
int score(const Context& ctx, const Trial& trial) {
  const bool penReady = penShows(ctx, trial.pen, ctx.cursorRow, ctx.cursorColumn);
  return static_cast<int>(trial.bytes.size()) + (penReady ? 0 : kPenNotReady);
}

bool hopeless(const Search& search, const Trial& trial) {
  return search.found && static_cast<int>(trial.bytes.size()) > search.bestScore;
}

// Sends the cells of one pen; `later` holds the cells of the pens after it.
// False where the trial can no longer be the best.
bool sendInPen(Context& ctx, const Search& search, Trial& trial, const PenChoice& choice,
               const ScreenSets& later) {
  const ScreenSets& shows = showsOf(ctx, choice.key);
  const bool erases =
      canErase(ctx, choice.pen) && (!ctx.caps.eraseChars.empty() || !ctx.caps.clearToEol.empty());
  ScreenSets todo;
  ScreenSets erasable;
  bool any = false;
  for (int row = 0; row < kScreenRows; ++row) {
    const ColumnSet needs = trial.needs[row];
    const ColumnSet blankish = shows[row] & ctx.blank[row];
    // What can neither be written nor erased stays as it is.
    const ColumnSet reachable = erases ? ctx.writable[row] | blankish : ctx.writable[row];
    todo[row] = needs & shows[row] & reachable;
    erasable[row] = todo[row] | (needs & later[row]) | (blankish & ~needs);
    any = any || !isEmpty(todo[row]);
  }
  if (!any) return true;
  trial.bytes += changePenCached(ctx, trial.pen, choice.pen);
  trial.effects.push_back(Effect{EffectKind::Pen, 0, 0, 0, trial.pen});
  for (int row = 0; row < kScreenRows; ++row) {
    if (isEmpty(todo[row])) continue;
    const ColumnSet erasableCells = erasableThatCounts(
        erasable[row], todo[row] & shows[row] & ctx.blank[row], shows[row] & ctx.blank[row]);
    const std::size_t index =
        pieceFor(ctx, PieceKey{todo[row], erasableCells, trial.pen, row, choice.key});
    const RowPiece& piece = ctx.pieces[index];
    if (!piece.sent) continue;
    const ColumnSet rewritable = shows[row] & ctx.writable[row];
    const int rewritten = emitMoveCached(ctx, trial.bytes, trial.cursorRow, trial.cursorColumn, row,
                                         piece.first, &rewritable);
    if (rewritten >= 0) {
      trial.effects.push_back(Effect{EffectKind::Rewrite, row, rewritten, piece.first, {}});
    }
    trial.bytes += piece.bytes;
    trial.needs[row] = (trial.needs[row] & ~piece.touched) | piece.stillDifferent;
    trial.cursorRow = piece.endColumn < 0 ? -1 : row;
    trial.cursorColumn = piece.endColumn;
    trial.effects.push_back(Effect{EffectKind::Piece, row, static_cast<int>(index), 0, {}});
    if (hopeless(search, trial)) return false;
  }
  return !hopeless(search, trial);
}

// Takes the cursor where it is wanted and keeps the trial if it is the best.
void finish(Context& ctx, Search& search, Trial& trial) {
  const int row = ctx.cursorRow;
  const ColumnSet rewritable = showsOf(ctx, keyOfPen(ctx, trial.pen))[row] & ctx.writable[row];
  const int rewritten = emitMoveCached(ctx, trial.bytes, trial.cursorRow, trial.cursorColumn, row,
                                       ctx.cursorColumn, &rewritable);
  if (rewritten >= 0) {
    trial.effects.push_back(Effect{EffectKind::Rewrite, row, rewritten, ctx.cursorColumn, {}});
  }
  trial.cursorRow = row;
  trial.cursorColumn = ctx.cursorColumn;
  const int trialScore = score(ctx, trial);
  if (search.found &&
      (trialScore > search.bestScore ||
       (trialScore == search.bestScore && trial.bytes.size() >= search.best.bytes.size()))) {
    return;
  }
  search.best = trial;
  search.bestScore = trialScore;
  search.found = true;
}

// The cells that these pens show.
ScreenSets laterCells(const Context& ctx, const std::vector<PenChoice>& choices,
                      const std::vector<int>& pens) {
  ScreenSets later{};
  for (const int pen : pens) {
    const ScreenSets& shows = showsOf(ctx, choices[static_cast<std::size_t>(pen)].key);
    for (int row = 0; row < kScreenRows; ++row) later[row] = later[row] | shows[row];
  }
  return later;
}

// Every order of the pens that are not used yet, in the order of the
// permutations; the passes of a common beginning are sent once.
void tryPermutations(Context& ctx, Search& search, std::vector<Trial>& trials,
                     const std::vector<PenChoice>& choices, std::size_t depth, unsigned used) {
  const std::size_t count = choices.size();
  if (depth == count) {
    finish(ctx, search, trials[depth]);
    return;
  }
  for (std::size_t pen = 0; pen < count; ++pen) {
    if ((used >> pen & 1) != 0) continue;
    ScreenSets later{};
    for (std::size_t other = 0; other < count; ++other) {
      if (other == pen || (used >> other & 1) != 0) continue;
      const ScreenSets& shows = showsOf(ctx, choices[other].key);
      for (int row = 0; row < kScreenRows; ++row) later[row] = later[row] | shows[row];
    }
    trials[depth + 1] = trials[depth];
    if (sendInPen(ctx, search, trials[depth + 1], choices[pen], later)) {
      tryPermutations(ctx, search, trials, choices, depth + 1, used | 1U << pen);
    }
  }
}

// The pens with the most cells first, and each pen once in front of those.
std::vector<std::vector<int>> likelyOrders(const std::vector<PenChoice>& choices) {
  std::vector<int> order(choices.size());
  for (std::size_t pen = 0; pen < order.size(); ++pen) order[pen] = static_cast<int>(pen);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return choices[static_cast<std::size_t>(a)].cells > choices[static_cast<std::size_t>(b)].cells;
  });
  std::vector<std::vector<int>> orders;
  for (std::size_t front = 0; front < order.size(); ++front) {
    std::vector<int> candidate = order;
    std::rotate(candidate.begin(), candidate.begin() + static_cast<std::ptrdiff_t>(front),
                candidate.begin() + static_cast<std::ptrdiff_t>(front) + 1);
    orders.push_back(candidate);
  }
  return orders;
}

// The shortest way from a start over every pen order, kept in the search
// where it is better; orders that cannot be are given up early.
void sendChanges(Context& ctx, Search& search, int startIndex) {
  const Output& start = search.starts[static_cast<std::size_t>(startIndex)];
  Trial root;
  root.start = startIndex;
  root.needs =
      start.cleared ? needsAfterClear(ctx, start.picture.cells[0][0]) : needsOf(ctx, start.picture);
  root.cursorRow = start.picture.cursorRow;
  root.cursorColumn = start.picture.cursorColumn;
  root.pen = start.picture.pen;
  root.bytes = start.bytes;
  const std::vector<PenChoice> choices = penChoices(ctx, root.needs);
  int count = 1;
  for (int n = 2; n <= static_cast<int>(choices.size()) && count <= kMostOrders; ++n) count *= n;
  std::vector<Trial> trials(choices.size() + 1);
  trials[0] = std::move(root);
  if (count <= kMostOrders) {
    tryPermutations(ctx, search, trials, choices, 0, 0);
    return;
  }
  for (const std::vector<int>& order : likelyOrders(choices)) {
    Trial& trial = trials[1];
    trial = trials[0];
    bool sent = true;
    for (std::size_t position = 0; position < order.size() && sent; ++position) {
      const std::vector<int> after(order.begin() + static_cast<std::ptrdiff_t>(position) + 1,
                                   order.end());
      sent = sendInPen(ctx, search, trial, choices[static_cast<std::size_t>(order[position])],
                       laterCells(ctx, choices, after));
    }
    if (sent) finish(ctx, search, trial);
  }
}

// What the terminal shows after the best trial.
TerminalPicture pictureAfter(Context& ctx, const Search& search) {
  const Trial& best = search.best;
  TerminalPicture picture = search.starts[static_cast<std::size_t>(best.start)].picture;
  TerminalPen pen = picture.pen;
  for (const Effect& effect : best.effects) {
    auto& cells = picture.cells[effect.row];
    switch (effect.kind) {
      case EffectKind::Pen: pen = effect.pen; break;
      case EffectKind::Rewrite:
        for (int column = effect.from; column < effect.to; ++column) {
          cells[column] = cellWrittenWith(ctx, pen, ctx.glyphs[effect.row][column]);
        }
        break;
      case EffectKind::Piece: {
        const RowPiece& piece = ctx.pieces[static_cast<std::size_t>(effect.from)];
        for (int column = nextIn(piece.touched, 0); column < kScreenColumns;
             column = nextIn(piece.touched, column + 1)) {
          cells[column] = piece.cells[column];
        }
        break;
      }
    }
  }
  picture.pen = best.pen;
  picture.cursorRow = best.cursorRow;
  picture.cursorColumn = best.cursorColumn;
  return picture;
}

// The bytes of a clear of the whole screen in a pen with this background
// (monochrome: in the default pen), from `pen`, which becomes the pen after
// it; false where the clear would not show it.
bool clearScreen(Context& ctx, std::string& bytes, TerminalPen& pen, int background) {
  if (ctx.caps.clearScreen.empty()) return false;
  TerminalPen target;
  if (ctx.colour) {
    if (!ctx.caps.backColourErase) return false;
    if (pen.background == background && pen.foreground >= 0 && pen.reverse == 0) {
      target = pen;
    } else {
      const auto& counts = ctx.textColours[static_cast<std::size_t>(background)];
      const int foreground =
          static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      target = colourPen(ctx, foreground, background);
    }
  } else {
    if (!isDefaultPen(pen) && ctx.caps.exitAttributes.empty()) return false;
    target = monochromePen(false);
  }
  bytes += changePenCached(ctx, pen, target);
  bytes += ctx.caps.clearScreen;
  return true;
}

// What the terminal shows after such a clear.
Output clearedOutput(const Context& ctx, std::string bytes, const TerminalPen& pen) {
  Output out{std::move(bytes), {}, true};
  auto& cells = out.picture.cells;
  cells[0].fill(cellWrittenWith(ctx, pen, ' '));
  std::fill(cells.begin() + 1, cells.end(), cells[0]);
  out.picture.cursorRow = 0;
  out.picture.cursorColumn = 0;
  out.picture.pen = pen;
  return out;
}
}  // namespace

TerminalPicture unknownPicture() {
  TerminalPicture picture;
  for (auto& row : picture.cells) row.fill(ConsoleCell{0, 0, 0});
  return picture;
}

std::string encodeFrame(TerminalPicture& shown, const ScreenCells& wanted, int cursorRow,
                        int cursorColumn, const TerminalCapabilities& caps) {
  Context ctx(caps, wanted, cursorRow, cursorColumn);
  prepare(ctx);
  Search search;
  search.starts.push_back(Output{std::string(), shown});
  sendChanges(ctx, search, 0);
  // A clear may be cheaper: in each background that is wanted.
  std::array<bool, 8> wantedBackground{};
  for (int background = 0; background < 8; ++background) {
    const auto& counts = ctx.textColours[static_cast<std::size_t>(background)];
    wantedBackground[static_cast<std::size_t>(background)] =
        std::any_of(counts.begin(), counts.end(), [](int count) { return count > 0; });
  }
  const int textBytes = ctx.textRuns;
  for (int background = 0; background < 8; ++background) {
    if (ctx.colour ? !wantedBackground[static_cast<std::size_t>(background)] : background > 0) {
      continue;
    }
    std::string bytes;
    TerminalPen pen = shown.pen;
    if (!clearScreen(ctx, bytes, pen, background)) continue;
    if (static_cast<int>(bytes.size()) + textBytes > search.bestScore) continue;
    search.starts.push_back(clearedOutput(ctx, std::move(bytes), pen));
    sendChanges(ctx, search, static_cast<int>(search.starts.size()) - 1);
  }
  shown = pictureAfter(ctx, search);
  return search.best.bytes;
}
