// The frame encoder's plan of one row: the cheapest mix of writing,
// repeating, erasing and moving that sends a row's cells of one pen, weighed
// over the columns from its first to its last such cell.
#pragma once

#include "console/encoder_state.h"

namespace encoder {

// Fills `rc` for the cells of the pen in model columns [from, to) of a row.
void describeRow(const Encoder& e, const Pass& p, int pen, int row, int from, int to, RowCells& rc);

// Sends the cells of a row that want the terminal's pen, as `rc` describes them.
void sendRow(Encoder& e, Pass& p, RowCells& rc);

}  // namespace encoder
