// What the screen model holds right after the screen frame is drawn.
#pragma once

#include <gtest/gtest.h>

#include "console/colours.h"
#include "console/text_console.h"

// Blue desktop, black shadow at column 75 and row 20, an empty light-grey
// panel that is the window, black text, the cursor in its top-left cell.
inline void expectFreshFrame() {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ConsoleCell& cell = screenCell(column, row);
      int expected = kBlue;
      if (column >= 4 && column <= 74 && row <= 19) {
        expected = kLightGrey;
        ASSERT_EQ(cell.character, ' ') << "column " << column << " row " << row;
      } else if ((column == 75 && row >= 2 && row <= 20) ||
                 (row == 20 && column >= 5 && column <= 75)) {
        expected = kBlack;
      }
      ASSERT_EQ(cell.backgroundColour, expected) << "column " << column << " row " << row;
    }
  }
  EXPECT_EQ(console.window.x1, 4);
  EXPECT_EQ(console.window.y1, 1);
  EXPECT_EQ(console.window.x2, 74);
  EXPECT_EQ(console.window.y2, 19);
  EXPECT_EQ(console.textColour, kBlack);
  EXPECT_EQ(console.backgroundColour, kLightGrey);
  EXPECT_EQ(console.cursorX, 1);
  EXPECT_EQ(console.cursorY, 1);
}
