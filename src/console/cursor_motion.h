// The frame encoder's cursor: what each motion costs (the lengths of the
// terminal's capabilities, kept in the encoder's tables as they are needed),
// the cheapest way along a row or a column and to a cell, and the writing of
// cells, which moves the cursor too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "console/encoder_state.h"

namespace encoder {

// The tables keep each length in a byte: 0 until expanded, kNoLength for none.
constexpr int kNoLength = 255;
inline std::uint8_t lengthAsByte(int length) { return std::uint8_t(std::min(length, kNoLength)); }
inline int lengthFromByte(std::uint8_t slot) { return slot == kNoLength ? kNever : slot; }

// The length of a capability that takes a count or a place, expanded for the value.
int expandedLength(const Encoder& e, Cap which, int value);

// The same, kept in the encoder's table once expanded (inline: the plan of
// a row asks for them over and over).
inline int parameterLength(Encoder& e, Cap which, int value) {
  if (value < 0 || value > kWidth) return expandedLength(e, which, value);
  std::uint8_t& slot = e.parameterLengths[static_cast<std::size_t>(which)][value];
  if (slot == 0) slot = lengthAsByte(expandedLength(e, which, value));
  return lengthFromByte(slot);
}

// A run of one character, repeated where that is shorter; rep repeats
// printable ASCII only.
inline int runCost(Encoder& e, Glyph glyph, int count) {
  if (glyph > 0x7F) return count * glyphLength(glyph);
  return count >= 2 ? std::min(count, parameterLength(e, Cap::RepeatChar, count)) : count;
}

// The length of cup to a model cell.
int addressLength(Encoder& e, int row, int column);

// Each of these gives the cost of its bytes, and with Mode::Send also sends
// them. Writes model columns [from, to) of a row.
int writeCells(Encoder& e, Pass& p, Mode mode, int row, int from, int to);
// Up (`down`) or along a row, from terminal row or column `from` to `to`,
// writing over cells `rc` lets be written over where that is shorter.
int step(Encoder& e, Pass& p, Mode mode, bool down, int from, int to, const RowCells* rc = nullptr);
// To a model cell by address, from the cursor or from its row's start, the
// cursor as `from` has it.
int moveTo(Encoder& e, Pass& p, Mode mode, const TerminalPicture& from, int row, int column,
           const RowCells* rc);

}  // namespace encoder
