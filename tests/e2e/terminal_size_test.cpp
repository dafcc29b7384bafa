// The screen at any size of terminal: from the top left where the panel and
// its shadow fit, centred on a larger terminal, a notice where they do not
// fit; from the first frame on, and across resizes.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

constexpr std::string_view kNotice = "Please enlarge the terminal";

// The background of a cell of the 80 x 25 screen, 1-based.
int frameBackground(int column, int row) {
  if (column >= 4 && column <= 74 && row <= 19) return kLightGrey;
  if ((column == 75 && row >= 2 && row <= 20) || (row == 20 && column >= 5 && column <= 75))
    return kBlack;
  return kBlue;
}

// The screen's top left cell at terminal (left + 1, top + 1): what of it fits
// in its colours, the rest of the terminal blank in its default colours.
testing::AssertionResult showsFrameAt(const TerminalSession& t, int top, int left) {
  for (int row = 1; row <= t.rows(); ++row) {
    for (int column = 1; column <= t.columns(); ++column) {
      const int modelRow = row - top;
      const int modelColumn = column - left;
      const bool inside = modelRow >= 1 && modelRow <= 25 && modelColumn >= 1 && modelColumn <= 80;
      const ScreenCell cell = t.cell(column, row);
      const int expected = inside ? frameBackground(modelColumn, modelRow) : -1;
      if (cell.background() != expected || (!inside && cell.character != U' ')) {
        return testing::AssertionFailure()
               << "column " << column << " row " << row << ": background " << cell.background()
               << ", " << expected << " expected\n"
               << t.dump();
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult waitForFrameAt(TerminalSession& t, int top, int left) {
  if (t.waitUntil([&] { return static_cast<bool>(showsFrameAt(t, top, left)); }, "the frame")) {
    return testing::AssertionSuccess();
  }
  return showsFrameAt(t, top, left);
}

// A step at the new path's prompt: the terminal's size, where the screen
// then stands on it (top -1: the notice instead), and the key typed next.
struct SizeStep {
  int rows, columns, top, left;
  const char* typed;
};

class TerminalSize : public testing::Test {
 protected:
  void SetUp() override { dir.writeConfig("world.txt"); }

  // A session at the new path's prompt on an 80 x 25 terminal, "a" typed.
  testing::AssertionResult startAtNewPath() {
    TerminalSession& t = start(25, 80);
    if (auto answered = answerTitle(t); !answered) return answered;
    if (auto answered = answerPrompt(t, kChangePath, "y"); !answered) return answered;
    if (auto asked = waitForPrompt(t, kNewPath); !asked) return asked;
    t.send("a");
    return testing::AssertionSuccess();
  }

  TerminalSession& start(int rows, int columns, const char* terminalType = "xterm-256color") {
    SessionOptions options;
    options.workDir = dir.path();
    options.terminalType = terminalType;
    options.rows = rows;
    options.columns = columns;
    session.emplace(options);
    return *session;
  }

  WorkDir dir;
  std::optional<TerminalSession> session;
};

TEST_F(TerminalSize, TooSmallATerminalShowsTheNoticeFromTheFirstFrame) {
  for (const auto& [rows, columns] : {std::pair{20, 74}, std::pair{19, 75}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    session.reset();
    TerminalSession& t = start(rows, columns);
    ASSERT_TRUE(t.waitForText(kNotice));
    EXPECT_TRUE(
        t.screenContains("(now " + std::to_string(columns) + " x " + std::to_string(rows) + ")"));
    // Keys typed meanwhile are kept: the title is answered, the path changed.
    t.send("\ry\rabc\r");
    ASSERT_TRUE(t.waitUntil([&] { return dir.read("corvande.dat") == "abc\r\n"; },
                            "corvande.dat holding abc"));
    t.resize(25, 80);
    ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
    EXPECT_FALSE(t.screenContains(kNotice));
    ASSERT_TRUE(showsFrame(t));
  }
}

TEST_F(TerminalSize, At80x24TheScreenShowsFromTheTopLeftAndAWholePassWorks) {
  TerminalSession& t = start(24, 80);
  ASSERT_TRUE(waitForTitle(t));
  EXPECT_TRUE(waitForFrameAt(t, 0, 0));
  PassAnswers answers;
  answers.path = "y";
  answers.newPath = "world2.txt";
  answers.starport = "y";
  answers.pick = "B";
  ReportPages pages;
  ASSERT_TRUE(runPassToAnotherWorld(t, answers, &pages));
  EXPECT_TRUE(waitForFrameAt(t, 0, 0));
  EXPECT_EQ(dir.read("world2.txt"), worldFileOf(pages));
  ASSERT_TRUE(declineAndEndCleanly(t));
}

TEST_F(TerminalSize, At80x23TheRowsThatDoNotFitAreLeftOut) {
  TerminalSession& t = start(23, 80);
  ASSERT_TRUE(waitForTitle(t));
  EXPECT_TRUE(waitForFrameAt(t, 0, 0));
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(answerPathDialogue(t, "n"));
  ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
  EXPECT_TRUE(waitForFrameAt(t, 0, 0));
}

TEST_F(TerminalSize, ALargerTerminalShowsTheScreenCentred) {
  TerminalSession& t = start(30, 100);
  ASSERT_TRUE(waitForPrompt(t, kPressReturn));
  EXPECT_TRUE(waitForFrameAt(t, 2, 10));
  EXPECT_EQ(t.text(14, 6, 40), "                         CORVANDER WORLD");
  t.send(keys::kReturn);
  ASSERT_TRUE(waitForPrompt(t, kChangePath));
  EXPECT_TRUE(waitForFrameAt(t, 2, 10));
}

TEST_F(TerminalSize, ResizesMidPromptRedrawAndLoseNothingTyped) {
  ASSERT_TRUE(startAtNewPath());
  TerminalSession& t = *session;
  const SizeStep steps[] = {{24, 80, 0, 0, "b"}, {30, 100, 2, 10, "c"}, {20, 74, -1, -1, "d"},
                            {23, 80, 0, 0, "e"}, {20, 75, 0, 0, "f"},   {26, 81, 0, 0, "g"}};
  std::string typed = "a";
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
    t.resize(step.rows, step.columns);
    if (step.top < 0) {
      ASSERT_TRUE(t.waitForText(kNotice));
    } else {
      ASSERT_TRUE(t.waitUntil([&] { return promptAtCursor(t, std::string(kNewPath) + typed); },
                              "the prompt and " + typed));
      EXPECT_TRUE(waitForFrameAt(t, step.top, step.left));
    }
    t.send(step.typed);
    typed += step.typed;
  }
  t.send("\r");
  ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
  EXPECT_EQ(dir.read("corvande.dat"), typed + "\r\n");
}

// Another program's output over the screen, its margins and the notice,
// leaving its own colours and the cursor elsewhere: Ctrl-L makes the screen
// whole again, and adds nothing to the answer.
TEST_F(TerminalSize, CtrlLRedrawsAGarbledScreenAndKeepsTheAnswer) {
  constexpr std::string_view kGarbage =
      "\x1b[0m\x1b[2J\x1b[3;3Hscribbled over\x1b[1;31;43m\x1b[9;60H";
  ASSERT_TRUE(startAtNewPath());
  TerminalSession& t = *session;
  const SizeStep steps[] = {
      {25, 80, 0, 0, "b"}, {30, 100, 2, 10, "c"}, {20, 74, -1, -1, "d"}, {25, 80, 0, 0, "e"}};
  std::string typed = "a";
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
    const auto whole = [&] {
      if (t.screenContains("scribbled over")) return false;
      if (step.top < 0) return t.screenContains(kNotice);
      return promptAtCursor(t, std::string(kNewPath) + typed) &&
             static_cast<bool>(showsFrameAt(t, step.top, step.left));
    };
    if (step.rows != t.rows() || step.columns != t.columns()) t.resize(step.rows, step.columns);
    ASSERT_TRUE(t.waitUntil(whole, "the screen before it is written over"));
    t.writeToTerminal(kGarbage);
    ASSERT_TRUE(t.waitForText("scribbled over"));
    t.send(keys::kCtrlL);
    ASSERT_TRUE(t.waitUntil(whole, "the screen whole again"));
    t.send(step.typed);
    typed += step.typed;
  }
  t.send("\r");
  ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
  EXPECT_EQ(dir.read("corvande.dat"), typed + "\r\n");
}

TEST_F(TerminalSize, WithoutAlternateScreenTheEndClearsTheWholeTerminal) {
  for (const auto& [rows, columns] : {std::pair{24, 80}, std::pair{30, 100}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    session.reset();
    TerminalSession& t = start(rows, columns, "linux");
    // A whole pass typed ahead, then n at the another-world prompt.
    t.send(passInput() + "n\n");
    int status = -1;
    ASSERT_TRUE(endedWithTerminalRestored(t, status));
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status);
    for (int row = 1; row <= rows; ++row) {
      ASSERT_EQ(t.rowText(row), std::string(static_cast<std::size_t>(columns), ' '))
          << "row " << row << "\n"
          << t.dump();
    }
    EXPECT_EQ(t.cursor(), (Position{1, 1}));
  }
}

}  // namespace
}  // namespace e2e
