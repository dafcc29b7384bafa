// Line mode on a terminal that echoes what is typed (TERM=dumb: no cursor
// addressing): each answer shows once, by the terminal's own echo.
#include <gtest/gtest.h>

#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// The screen's rows without trailing blanks, each ended by LF.
std::string shownRows(const TerminalSession& t) {
  std::string rows;
  for (int row = 1; row <= t.rows(); ++row) {
    std::string shown = t.rowText(row);
    shown.erase(shown.find_last_not_of(' ') + 1);
    rows += shown + "\n";
  }
  return rows;
}

TEST(LineModeEcho, EachAnswerShowsOnceOnAnEchoingTerminal) {
  WorkDir dir;
  dir.writeConfig("world.txt");
  SessionOptions options;
  options.workDir = dir.path();
  options.terminalType = "dumb";
  options.standardErrorToTerminal = true;
  TerminalSession t(options);
  ASSERT_TRUE(t.waitForText("Press Return..."));
  t.send("\r");
  ASSERT_TRUE(t.waitForText(kChangePath));
  t.send("yes\r");  // repeats the dialogue
  ASSERT_TRUE(t.waitUntil(
      [&] { return shownRows(t).find("?yes\nPATH - world.txt\n") != std::string::npos; },
      "the dialogue again"));
  t.send("n\r");
  ASSERT_TRUE(t.waitForText(":4-Cluster      .:"));
  t.send("2\r");
  ASSERT_TRUE(t.waitForText(kStarportQuestion));
  const std::string rows = shownRows(t);
  EXPECT_NE(rows.find("Press Return...\nPATH - world.txt\nDo you wish to change path ?yes\nPATH - "
                      "world.txt\nDo you wish to change path ?n\nInput nature"),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find(":4-Cluster      .:2\n\n\n" + std::string(kStarportQuestion)),
            std::string::npos)
      << rows;
}

}  // namespace
}  // namespace e2e
