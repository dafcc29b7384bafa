// The program's control and console, end to end in a pseudo-terminal and in
// line mode.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// Each test calls start() once, drives the program through the returned session, and closes with
// expectEndsWithStatus where it checks the ending. The session is optional because the program
// must not start before SetUp has written the configured path.
class Spine : public testing::Test {
 protected:
  void SetUp() override { dir.writeConfig("world.txt"); }

  // The reference points into the optional, so it holds only until start() is called again, which
  // would replace the session.
  TerminalSession& start() {
    SessionOptions options;
    options.workDir = dir.path();
    session.emplace(options);
    return *session;
  }

  // Needs start() first, since it dereferences the session. A failed ASSERT here leaves only this
  // helper and not the test, so it belongs at the end of a test.
  void expectEndsWithStatus(int code) {
    int status = -1;
    ASSERT_TRUE(endedWithTerminalRestored(*session, status));
    EXPECT_TRUE(exitedWith(status, code)) << describeStatus(status);
    EXPECT_EQ(session->standardError(), "");
  }

  // Members are destroyed in reverse order, so with dir declared first the session goes before the
  // folder its program works in.
  WorkDir dir;
  std::optional<TerminalSession> session;
};

void expectFrame(const TerminalSession& t) { EXPECT_TRUE(showsFrame(t)); }

TEST_F(Spine, FrameAndTitleCellByCell) {
  TerminalSession& t = start();
  ASSERT_TRUE(waitForTitle(t));
  EXPECT_TRUE(t.altScreen());
  expectFrame(t);

  // Title rows of the panel, which starts at screen column 4.
  const auto panelRow = [&](int row) { return t.text(4, row, 71); };
  // The text may be at most 71 characters: the subtraction is unsigned and would wrap to a huge
  // count for a longer one.
  const auto padded = [](std::string_view text) {
    return std::string(text) + std::string(71 - text.size(), ' ');
  };
  // These ten blank rows, the three title rows, the five credit rows and the prompt on row 17
  // together account for rows 1 to 19 of the panel.
  for (const int row : {1, 2, 3, 7, 10, 14, 15, 16, 18, 19})
    EXPECT_EQ(panelRow(row), padded("")) << "row " << row;
  EXPECT_EQ(panelRow(4), padded("                         CORVANDER WORLD"));
  EXPECT_EQ(panelRow(5), padded("                            GENERATOR"));
  EXPECT_EQ(panelRow(6), padded("                             V 2.3"));
  // Credits are indented like the title and end within its 40 columns.
  for (const int row : {8, 9, 11, 12, 13}) {
    const std::string text = panelRow(row);
    EXPECT_TRUE(text.starts_with(" ")) << "credit row " << row << " is indented";
    EXPECT_NE(text, padded("")) << "credit row " << row << " has text";
    // The index counts from 0, so 39 is the 40th column. A blank row gives npos and fails here as
    // well.
    EXPECT_LT(text.find_last_not_of(' '), 40u)
        << "credit row " << row << " ends by column 40: " << text;
  }
  EXPECT_EQ(panelRow(17), padded(kPressReturn));
  EXPECT_EQ(t.cursor(), (Position{19, 17}));
}

TEST_F(Spine, AnotherWorldAsksAgainStartsAPassOrEnds) {
  TerminalSession& t = start();
  PassAnswers answers;
  answers.title = "ignored";
  ASSERT_TRUE(runPassToAnotherWorld(t, answers));
  const Position first = t.cursor();
  // The cursor stands just after the prompt, so going back by the prompt's length gives the column
  // where it starts.
  const int promptColumn = first.column - static_cast<int>(kAnotherWorld.size());
  EXPECT_EQ(promptColumn, 4) << "the prompt starts in the panel's first column";

  // x, a blank before y and an empty answer each bring the question on the next line.
  const char* again[] = {"x", " y", ""};
  int row = first.row;
  for (const char* answer : again) {
    ASSERT_TRUE(answerAnotherWorld(t, answer));
    ++row;
    ASSERT_TRUE(t.waitForCursor(Position{first.column, row})) << "after '" << answer << "'";
    // The answered line must stay as typed while the question appears below it. If the first
    // question is on row r, the three answers leave questions on rows r to r + 3.
    EXPECT_EQ(t.text(4, row - 1, static_cast<int>(kAnotherWorld.size() + std::strlen(answer))),
              std::string(kAnotherWorld) + answer);
    EXPECT_EQ(t.text(4, row, static_cast<int>(kAnotherWorld.size())), kAnotherWorld);
  }

  // yes: the frame and the title screen of the next world.
  ASSERT_TRUE(answerAnotherWorld(t, "yes"));
  ASSERT_TRUE(waitForTitle(t));
  expectFrame(t);
  EXPECT_FALSE(t.screenContains(std::string(kAnotherWorld))) << "the panel was repainted";

  ASSERT_TRUE(runPassToAnotherWorld(t));
  ASSERT_TRUE(answerAnotherWorld(t, "Nope"));
  expectEndsWithStatus(0);
}

// The sequences of other keys, which add nothing, are in typed_keys_test.cpp.
TEST_F(Spine, BackspaceAndEscEditTheAnswer) {
  TerminalSession& t = start();
  ASSERT_TRUE(runPassToAnotherWorld(t));
  const Position prompt = t.cursor();

  t.send("q");
  ASSERT_TRUE(t.waitForCursor(Position{prompt.column + 1, prompt.row}));
  EXPECT_EQ(t.text(prompt.column, prompt.row, 3), "q  ");

  t.send(keys::kBackspace);
  ASSERT_TRUE(t.waitForCursor(prompt));
  EXPECT_EQ(t.text(prompt.column, prompt.row, 2), "  ");

  t.send("abc");
  // The cursor is already at the prompt after the Backspace, so without this wait the one after
  // Esc could succeed before abc was even echoed.
  ASSERT_TRUE(t.waitForCursor(Position{prompt.column + 3, prompt.row}));
  t.send(keys::kEscape);
  ASSERT_TRUE(t.waitForCursor(prompt));
  EXPECT_EQ(t.text(prompt.column, prompt.row, 4), "    ");

  // What stays is only what follows: "n" ends the program.
  t.send("n");
  // Had abc survived the Esc, the answer would be abcn, which brings the question again instead of
  // ending the program.
  t.send(keys::kReturn);
  expectEndsWithStatus(0);
}

TEST_F(Spine, TooSmallATerminalShowsANoticeAndKeepsWhatWasTyped) {
  TerminalSession& t = start();
  ASSERT_TRUE(runPassToAnotherWorld(t));
  const Position prompt = t.cursor();
  t.send("ab");
  ASSERT_TRUE(t.waitForCursor(Position{prompt.column + 2, prompt.row}));

  t.resize(20, 60);
  ASSERT_TRUE(t.waitForText("Please enlarge the terminal"));
  EXPECT_FALSE(t.screenContains(std::string(kAnotherWorld)));
  t.send("c");  // typed while too small

  t.resize(25, 80);
  // The comparison covers exactly 40 cells, which fits only because the question is 37 characters
  // long and abc adds 3. A reworded question needs another width here.
  ASSERT_TRUE(
      t.waitUntil([&] { return t.text(4, prompt.row, 40) == std::string(kAnotherWorld) + "abc"; },
                  "the prompt and abc again"));
  ASSERT_TRUE(t.waitForCursor(Position{prompt.column + 3, prompt.row}));
  EXPECT_FALSE(t.screenContains("Please enlarge the terminal"));
  expectFrame(t);

  t.send("\r");  // "abc" asks again
  ASSERT_TRUE(answerAnotherWorld(t, "N"));
  expectEndsWithStatus(0);
}

// ---- line mode

bool plainText(std::string_view text) {
  // Accepts line feeds and bytes 32 to 126, so a carriage return, an escape sequence or a byte of
  // a multibyte character fails. Empty text passes.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\n' && (byte < 32 || byte > 126)) return false;
  }
  return true;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(std::string_view text, std::string_view wanted) {
  std::size_t count = 0;
  for (std::size_t at = text.find(wanted); at != std::string_view::npos;
       at = text.find(wanted, at + 1))
    ++count;
  return count;
}

// No session is kept here: each run gets its whole input at once and is judged by its exit status
// and what it wrote.
class LineMode : public testing::Test {
 protected:
  void SetUp() override { dir.writeConfig("world.txt"); }
  WorkDir dir;
};

TEST_F(LineMode, APipedSessionEndsWithTheDialogueOnStandardError) {
  const LineModeResult run = runLineMode(dir.path(), passInput() + "maybe\n" + "Nope\n");
  ASSERT_FALSE(run.timedOut);
  EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << "\n" << run.standardError;
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_TRUE(plainText(run.standardError)) << run.standardError;
  EXPECT_NE(run.standardError.find("CORVANDER WORLD"), std::string::npos);
  EXPECT_NE(run.standardError.find(std::string(kPressReturn) + "\n"), std::string::npos);
  // A pipe echoes nothing, so the program itself must write each answer after its question.
  // "maybe" brings the question again and "Nope" ends the run.
  EXPECT_NE(run.standardError.find(std::string(kAnotherWorld) + "maybe\n" +
                                   std::string(kAnotherWorld) + "Nope\n"),
            std::string::npos)
      << run.standardError;
}

TEST_F(LineMode, InputThatEndsTooEarlyIsRunTimeError100) {
  // The empty input runs out at the title, the other one at the question about another world,
  // after a complete pass.
  for (const std::string& input : {std::string(), passInput()}) {
    SCOPED_TRACE("input '" + input + "'");
    const LineModeResult run = runLineMode(dir.path(), input);
    ASSERT_FALSE(run.timedOut);
    EXPECT_TRUE(exitedWith(run.status, 100)) << describeStatus(run.status);
    EXPECT_TRUE(run.standardOutput.starts_with("Runtime error 100 at ")) << run.standardOutput;
    EXPECT_TRUE(isRunTimeErrorReport(run.standardOutput, 100));
  }
}

TEST_F(LineMode, ACarriageReturnBeforeTheLineFeedIsDropped) {
  // The path dialogue and the starport question take only the whole answer
  // n: "n\r" would bring them again. The name would keep a CR in its cells.
  const LineModeResult run =
      runLineMode(dir.path(), "\r\nn\r\n2\r\nn\r\n\r\nOkoro\r\n0304\r\n\r\nn\r\n");
  ASSERT_FALSE(run.timedOut);
  EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << "\n" << run.standardError;
  // One occurrence means the answer was taken the first time; a refused "n\r" would make it two.
  EXPECT_EQ(occurrences(run.standardError, kChangePath), 1u) << run.standardError;
  EXPECT_EQ(occurrences(run.standardError, kStarportQuestion), 1u) << run.standardError;
  EXPECT_EQ(occurrences(run.standardError, kAnotherWorld), 1u) << run.standardError;
  EXPECT_TRUE(plainText(run.standardError));
  // A carriage return kept in the name would stand between Okoro and the blanks that pad it, and
  // this search would find nothing.
  EXPECT_NE(dir.read("world.txt").find("\r\nOkoro             0304 "), std::string::npos)
      << dir.read("world.txt");
}

}  // namespace
}  // namespace e2e
