// A world path that names the terminal the program draws on: the world's
// text is kept, as for an empty path with standard output the terminal, and
// shown on the normal screen at the end, ended by a line end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

TEST(WorldPathTerminal, TheWorldIsShownOnTheNormalScreenAfterTheSession) {
  const struct {
    const char* path;
    bool captureStdout;
  } cases[] = {
      {"/dev/tty", false},
      {"/dev/tty", true},  // standard output elsewhere: the terminal still shows it
      {"/dev/stdout", false},
      {"/dev/pts/N", false},  // the program's own terminal by its name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.captureStdout ? ", standard output a file" : ""));
    WorkDir dir;
    dir.writeConfig(c.path);
    SessionOptions options;
    options.workDir = dir.path();
    options.captureStdout = c.captureStdout;
    TerminalSession t(options);
    if (std::string(c.path) == "/dev/pts/N") {
      // Read at the path dialogue, after the title: the program runs on its terminal by then.
      ASSERT_TRUE(waitForTitle(t));
      const std::string procFd = "/proc/" + std::to_string(t.programPid()) + "/fd/0";
      dir.writeConfig(std::filesystem::read_symlink(procFd).string());
    }
    ReportPages pages;
    // Two worlds: the second follows the first after a CR LF, as on standard output.
    ASSERT_TRUE(runPassToAnotherWorld(t, {}, &pages));
    ASSERT_TRUE(answerAnotherWorld(t, "y"));
    ReportPages second;
    PassAnswers answers;
    answers.name = "Zed";
    answers.hex = "0101";
    ASSERT_TRUE(runPassToAnotherWorld(t, answers, &second));
    EXPECT_TRUE(showsFrame(t)) << "nothing drawn over the screen\n" << t.dump();
    // The world file's lines, as the terminal gets them; the pages place theirs.
    EXPECT_EQ(t.received().find("Trade Classifications :\r\r\n"), std::string::npos)
        << "not during the session";
    ASSERT_TRUE(declineAndEndCleanly(t));

    const std::string lines = worldFileOf(pages) + "\r\n" + worldFileOf(second) + "\r\n";
    ASSERT_TRUE(t.waitForText("UNIVERSAL WORLD PROFILE"));
    // The 44 lines scroll the 25-row screen: the last 24 show, then the cursor's row.
    std::vector<std::string> shownLines;
    for (std::size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      shownLines.push_back(lines.substr(start, end - start));
    }
    ASSERT_EQ(shownLines.size(), 44u);
    for (int row = 1; row <= 24; ++row) {
      std::string shown = t.rowText(row);
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, shownLines[static_cast<std::size_t>(20 + row - 1)]) << "row " << row;
    }
    EXPECT_EQ(t.cursor(), (Position{1, 25})) << "a line end after the last profile line";
    if (c.captureStdout) {
      EXPECT_EQ(t.standardOutput(), "");
    }
  }
}

}  // namespace
}  // namespace e2e
