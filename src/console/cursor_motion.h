// The frame encoder's cursor: what each motion costs (the lengths of the
// terminal's capabilities, kept in the encoder's tables as they are needed),
// the cheapest way along a row or a column and to a cell, and the writing of
// cells, which moves the cursor too.
#pragma once

#include "console/encoder_state.h"

namespace encoder {

// The length of a capability that takes a count or a place, for the value.
int parameterLength(Encoder& e, Cap which, int value);
// The length of cup to a model cell.
int addressLength(Encoder& e, int row, int column);
// A run of one character, repeated where that is shorter.
int runCost(Encoder& e, int count);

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
