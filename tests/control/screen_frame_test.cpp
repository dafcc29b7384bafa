#include "control/screen_frame.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "console/key_script.h"
#include "console/text_console.h"
#include "control/frame_expectation.h"

namespace {

TEST(ScreenFrame, FirstAndLaterFramesPaintDesktopShadowAndPanel) {
  resetConsole();
  drawScreenFrame();
  expectFreshFrame();
  // A later world draws the frame with the panel current and written on.
  ASSERT_EQ(writeText("left over"), 0);
  drawScreenFrame();
  expectFreshFrame();
  // The starport picker draws it from its one-column red choice box.
  ASSERT_EQ(setWindow(40, 18, 40, 19), 0);
  ASSERT_EQ(setBackgroundColour(kRed), 0);
  ASSERT_EQ(clearWindow(), 0);
  drawScreenFrame();
  expectFreshFrame();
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
  // The title's version is the program's, without the patch number.
  const std::string version = CORVANDER_VERSION;
  EXPECT_EQ("V " + version.substr(0, version.rfind('.')), panelRow(6).substr(29, 5));
  for (const int empty : {1, 2, 3, 7, 10, 14, 15, 16}) {
    EXPECT_EQ(panelRow(empty), std::string(71, ' ')) << "row " << empty;
  }
  // Credits are indented like the title and end within its 40 columns.
  for (const int credit : {8, 9, 11, 12, 13}) {
    const std::string text = panelRow(credit);
    EXPECT_NE(text, std::string(71, ' ')) << "row " << credit;
    EXPECT_EQ(text.substr(0, 10), std::string(10, ' ')) << "indented, row " << credit;
    EXPECT_LT(text.find_last_not_of(' '), 40u)
        << "ends by column 40, row " << credit << ": " << text;
  }
  EXPECT_EQ(panelRow(17).substr(0, 24), "Press Return...whatever ");
  EXPECT_EQ(console.cursorY, 18) << "Enter leaves the cursor at the start of row 18";
  EXPECT_EQ(console.cursorX, 1);
}

}  // namespace
