#include "control/screen_frame.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/text_console.h"

namespace {

constexpr int kBlack = 0, kBlue = 1, kLightGrey = 7;

int backgroundAt(int column, int row) { return screenCell(column, row).backgroundColour; }

void expectFrame() {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      int expected = kBlue;
      if (column >= 4 && column <= 74 && row <= 19) {
        expected = kLightGrey;
      } else if ((column == 75 && row >= 2 && row <= 20) || (row == 20 && column >= 5 && column <= 75)) {
        expected = kBlack;
      }
      ASSERT_EQ(backgroundAt(column, row), expected) << "column " << column << " row " << row;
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

TEST(ScreenFrame, FirstAndLaterFramesPaintDesktopShadowAndPanel) {
  resetConsole();
  drawScreenFrame();
  expectFrame();
  // A later world draws the frame with the panel current and written on.
  ASSERT_EQ(writeText("left over"), 0);
  drawScreenFrame();
  expectFrame();
  EXPECT_EQ(screenRowText(1).substr(3, 9), "         ");
  // The starport picker draws it from its one-column red choice box.
  ASSERT_EQ(setWindow(40, 18, 40, 19), 0);
  ASSERT_EQ(setBackgroundColour(4), 0);
  ASSERT_EQ(clearWindow(), 0);
  drawScreenFrame();
  expectFrame();
}

TEST(TitleScreen, RowsAndCursorAfterPressReturn) {
  resetConsole();
  drawScreenFrame();
  scriptKeys("whatever\r");
  showTitleScreen();
  stopScriptedKeys();
  const auto panelRow = [](int row) { return screenRowText(row).substr(3, 71); };
  EXPECT_EQ(panelRow(4).substr(0, 40), "                         CORVANDER WORLD");
  EXPECT_EQ(panelRow(5).substr(0, 37), "                            GENERATOR");
  EXPECT_EQ(panelRow(6).substr(0, 34), "                             V 2.3");
  for (const int empty : {1, 2, 3, 7, 10, 14, 15, 16}) {
    EXPECT_EQ(panelRow(empty), std::string(71, ' ')) << "row " << empty;
  }
  for (const int credit : {8, 9, 11, 12, 13}) {
    EXPECT_NE(panelRow(credit), std::string(71, ' ')) << "row " << credit;
    EXPECT_EQ(panelRow(credit).substr(0, 10), std::string(10, ' ')) << "indented, row " << credit;
  }
  EXPECT_EQ(panelRow(17).substr(0, 24), "Press Return...whatever ");
  EXPECT_EQ(console.cursorY, 18) << "Enter leaves the cursor at the start of row 18";
  EXPECT_EQ(console.cursorX, 1);
}

}  // namespace
