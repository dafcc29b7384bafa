#include "console/row_plan.h"

#include <algorithm>
#include <array>

#include "console/cursor_motion.h"

namespace encoder {
namespace {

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

// Erases model columns [from, to), then writes the text among them; the cost,
// and with Mode::Send the bytes. `end` is left after the last text written.
int eraseAndWrite(Encoder& e, Pass& p, Mode mode, const RowCells& rc, int from, int to, int& end) {
  const int ech = parameterLength(e, Cap::EraseChars, to - from);
  const int el =
      to == e.place.columns && e.reachesRight ? lengthOf(e.caps[Cap::ClearToEol]) : kNever;
  int cost = std::min(el, ech);
  if (mode == Mode::Send) {
    p.bytes +=
        el <= ech ? e.caps[Cap::ClearToEol] : expandCapability(e.caps[Cap::EraseChars], to - from);
    for (int c = from; c < to; ++c) put(e, p, rc.row, c, ' ');
  }
  const int left = e.place.left;
  end = from;
  for (int s = nextText(rc, from); s < to; s = nextText(rc, end)) {
    int stop = s;
    while (stop < to && nextText(rc, stop) == stop) ++stop;
    // The erased cells on the way may be written over.
    const int moved = step(e, p, Mode::Count, false, left + end, left + s);
    cost += std::min(moved, s - end) + writeCells(e, p, Mode::Count, rc.row, s, stop);
    if (mode == Mode::Send) {
      if (s - end <= moved) {
        writeCells(e, p, Mode::Send, rc.row, end, s);
      } else {
        step(e, p, Mode::Send, false, left + end, left + s);
      }
      writeCells(e, p, Mode::Send, rc.row, s, stop);
    }
    end = stop;
  }
  return cost;
}

// How the cheapest way reaches a state of the row.
enum class Act : std::uint8_t { Move, Write, Erase };
struct Choice {
  Act act;
  int from;  // the column it starts from, with the cursor there
};

}  // namespace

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
  Glyph after = 0;   // the character of the next column
  Glyph widest = 0;  // of the glyphs, the one of the most bytes
  for (int c = to - 1; c >= from; --c) {
    const Glyph glyph = glyphAt(e, row, c);
    widest |= glyph;
    const bool todo = p.needs[row][c] && penIndexOf(e, row, c) == pen && !isHidden(e, row, c);
    rc.rewriteEnd[c] = mayWriteOver(rc, c) ? rc.rewriteEnd[c + 1] : c;
    rc.eraseEnd[c] = mayErase(rc, c) ? rc.eraseEnd[c + 1] : c;
    rc.nextTodo[c] = todo ? c : rc.nextTodo[c + 1];
    rc.nextText[c] = todo && glyph != ' ' ? c : rc.nextText[c + 1];
    rc.runEnd[c] = glyph == after ? rc.runEnd[c + 1] : c + 1;
    after = glyph;
  }
  rc.utf8 = widest > 0x7F;
}

// The states of the row are the columns, with all left of the column sent
// and the cursor there, and kAllSent; the cheapest cost of each is found from
// left to right, then the way to kAllSent is sent.
void sendRow(Encoder& e, Pass& p, RowCells& rc) {
  const int width = e.place.columns;
  const int first = nextTodo(rc, rc.from);
  const int left = e.place.left;
  const int row = rc.row;
  constexpr int kAllSent = kWidth + 1;   // the state once every cell is sent
  std::array<int, kAllSent + 1> cost;    // of each state; kNever until reached
  std::array<Choice, kAllSent + 1> how;  // the last step on the cheapest way there
  std::fill(cost.begin() + first, cost.end(), kNever);
  int furthest = first;  // no column after it is reached yet
  const auto relax = [&](int to, int value, Act act, int from) {
    if (value >= cost[to]) return;
    cost[to] = value;
    how[to] = Choice{act, from};
    if (to != kAllSent) furthest = std::max(furthest, to);
  };
  const auto blank = [&](int c) { return rc.nextTodo[c] == c && rc.nextText[c] != c; };
  cost[first] = moveTo(e, p, Mode::Count, p.picture, row, first, &rc);
  for (int c = first; c <= furthest; ++c) {
    const int here = cost[c];
    const int next = nextTodo(rc, c);
    if (here >= kNever) continue;
    if (next == width) relax(kAllSent, here, Act::Move, c);
    if (next == width) continue;
    if (next > c) {
      relax(next, here + step(e, p, Mode::Count, false, left + c, left + next, &rc), Act::Move, c);
    }
    if (rc.rewriteEnd[c] > c) {
      // Printable ASCII but for a row that shows UTF-8.
      const Glyph glyph = rc.utf8 ? glyphAt(e, row, c) : Glyph{'x'};
      relax(c + 1, here + (rc.utf8 ? glyphLength(glyph) : 1), Act::Write, c);
      const int end = std::min(rc.runEnd[c], rc.rewriteEnd[c]);
      if (end > c + 1) relax(end, here + runCost(e, glyph, end - c), Act::Write, c);
    }
    // An erase from the start of a run of blanks, over all that it may cover.
    if (blank(c) && (c == first || !blank(c - 1)) && rc.eraseEnd[c] > c) {
      const int erasedTo = eraseReach(rc, c);
      int end = c;
      const int erased = here + eraseAndWrite(e, p, Mode::Count, rc, c, erasedTo, end);
      const int after = nextTodo(rc, erasedTo);
      const int onward =
          after == width ? 0 : step(e, p, Mode::Count, false, left + end, left + after, &rc);
      relax(after == width ? kAllSent : after, erased + onward, Act::Erase, c);
    }
  }
  // The states on the cheapest way, from the last.
  std::array<int, kAllSent + 1> path;
  std::size_t steps = 0;
  for (int at = kAllSent; at != first; at = how[at].from) path[steps++] = at;
  while (steps > 0) {
    const int to = path[--steps];
    const Choice& choice = how[to];
    const int c = choice.from;
    int end = c;
    if (choice.act != Act::Move) moveTo(e, p, Mode::Send, p.picture, row, c, &rc);
    if (choice.act == Act::Write) writeCells(e, p, Mode::Send, row, c, to);
    if (choice.act == Act::Erase) eraseAndWrite(e, p, Mode::Send, rc, c, eraseReach(rc, c), end);
  }
}

}  // namespace encoder
