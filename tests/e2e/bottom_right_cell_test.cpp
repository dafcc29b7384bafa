// The terminal's bottom-right cell where writing it would scroll the screen
// (automatic margins without the newline glitch, as TERM=ansi): it is filled
// by inserting a character, in the colours of the screen, like every other.
#include <gtest/gtest.h>

#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

TEST(BottomRightCell, TakesTheDesktopColourUnderAnsi) {
  WorkDir dir;
  dir.writeConfig("world.txt");
  SessionOptions options;
  options.workDir = dir.path();
  options.terminalType = "ansi";
  TerminalSession session(options);
  ASSERT_TRUE(waitForTitle(session));
  ASSERT_TRUE(session.waitUntil([&] { return session.cell(80, 25).background() == kBlue; },
                                "the bottom-right cell in the desktop's blue"));
  // Nothing scrolled: the desktop's first row, the panel's top and the last
  // row are where they belong, and the title waits with the cursor after it.
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(session.cell(column, 25).background(), kBlue) << "column " << column;
    EXPECT_EQ(session.cell(column, 1).background(),
              column >= 4 && column <= 74 ? kLightGrey : kBlue)
        << "column " << column;
  }
  EXPECT_TRUE(promptAtCursor(session, kPressReturn));
  // The next screen keeps it.
  session.send(keys::kReturn);
  ASSERT_TRUE(waitForPrompt(session, kChangePath));
  EXPECT_EQ(session.cell(80, 25).background(), kBlue);
}

}  // namespace
}  // namespace e2e
