// The terminal at its edges: terminals without an alternate screen, that
// ignore it, without colours or without an entry of their own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "console/libvterm_terminal.h"
#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// Runs the dialogue in an emulated terminal under different values of TERM and checks the drawn
// screen and what is left when the program ends. The fixture holds the work folder and the current
// session; the classes derived from it repeat their tests for each TERM in a list. Tests walk
// through the dialogue with the answer and wait helpers, then look at the cells, the raw bytes
// received or standard error. A run-time error is brought about by removing corvande.dat before
// the start.
class TerminalEdges : public testing::Test {
 protected:
  void SetUp() override { dir.writeConfig("world.txt"); }

  // emplace destroys any earlier session before it makes the new one, so a test uses only the
  // session started last.
  TerminalSession& start(std::string terminalType = "xterm-256color") {
    SessionOptions options;
    options.workDir = dir.path();
    options.terminalType = std::move(terminalType);
    session.emplace(options);
    return *session;
  }

  WorkDir dir;
  std::optional<TerminalSession> session;
};

// GetParam gives the TERM to start with, one from the list below.
class WithoutAlternateScreen : public TerminalEdges,
                               public testing::WithParamInterface<const char*> {};

TEST_P(WithoutAlternateScreen, TheEndLeavesTheClearedBlackScreen) {
  TerminalSession& t = start(GetParam());
  ASSERT_TRUE(runPassToAnotherWorld(t));
  EXPECT_FALSE(t.altScreen());
  ASSERT_TRUE(answerAnotherWorld(t, "n"));
  int status = -1;
  ASSERT_TRUE(endedWithTerminalRestored(t, status));
  EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status);
  // vt100 and vt220 have no colours to set, so the black background is asked only of linux and
  // ansi.
  const bool colours = std::string(GetParam()) != "vt100" && std::string(GetParam()) != "vt220";
  for (int row = 1; row <= 25; ++row) {
    ASSERT_EQ(t.rowText(row), std::string(80, ' ')) << "row " << row << "\n" << t.dump();
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell cell = t.cell(column, row);
      // Blank text alone would not show this: a space in reverse video still looks like a lit
      // block.
      ASSERT_FALSE(cell.reverse) << column << "," << row;
      // With automatic margins but no delayed wrap (ansi), writing the last
      // cell would scroll the screen, and without back-colour erase no erase
      // can colour it: it keeps the terminal's own background.
      const bool lastCellOfAnsi = std::string(GetParam()) == "ansi" && column == 80 && row == 25;
      if (colours && !lastCellOfAnsi) {
        ASSERT_EQ(cell.background(), kBlack) << column << "," << row << "\n" << t.dump();
      }
    }
  }
  // The cursor goes home, so that whatever writes next starts at the top of the cleared screen.
  EXPECT_EQ(t.cursor(), (Position{1, 1}));
}

TEST_P(WithoutAlternateScreen, ARunTimeErrorLineStartsOnAClearedScreen) {
  // Without this file the program stops after the title with run-time error 2.
  std::remove(dir.file("corvande.dat").c_str());
  TerminalSession& t = start(GetParam());
  ASSERT_TRUE(answerTitle(t));
  int status = -1;
  ASSERT_TRUE(endedWithTerminalRestored(t, status));
  EXPECT_TRUE(exitedWith(status, 2)) << describeStatus(status);
  // With no alternate screen to leave, the report would otherwise land among the remains of the
  // title.
  EXPECT_TRUE(t.rowText(1).starts_with("Runtime error 002 at ")) << t.dump();
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(t.rowText(row), std::string(80, ' ')) << row;
}

INSTANTIATE_TEST_SUITE_P(Terminals, WithoutAlternateScreen,
                         testing::Values("linux", "vt100", "vt220", "ansi"));

// What a terminal that does not act on the alternate screen (GNU screen by
// default, whose TERM has it) shows: the bytes without the two sequences.
testing::AssertionResult leftClearedWithoutTheAlternateScreen(const std::string& received) {
  std::string bytes = received;
  for (const std::string_view sequence : {"\x1b[?1049h", "\x1b[?1049l"}) {
    // Searches from the start after each removal until none is left, since a session may switch
    // more than once.
    for (std::size_t at; (at = bytes.find(sequence)) != std::string::npos;) {
      bytes.erase(at, sequence.size());
    }
  }
  // The remaining bytes are played into a new terminal at one go, and only the final screen is
  // judged.
  const VTermPointer vt = newTerminal(true);
  vterm_input_write(vt.get(), bytes.data(), bytes.size());
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      // libvterm gives 0 for a cell with nothing in it, and a written space is as good. The
      // background must be the terminal's default, so clearing while a colour is still set fails,
      // black included.
      if ((cell.chars[0] != 0 && cell.chars[0] != ' ') || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
        return testing::AssertionFailure()
               << "column " << column + 1 << " row " << row + 1 << " is not a cleared cell";
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST_F(TerminalEdges, ATerminalThatIgnoresTheAlternateScreenIsLeftCleared) {
  // Every way out: the end of the dialogue, a run-time error, a signal.
  const auto start = [&] {
    SessionOptions options;
    options.workDir = dir.path();
    options.terminalType = "screen";
    options.captureStdout = true;  // the report line goes to a file
    session.emplace(options);
    return &*session;
  };
  TerminalSession* t = start();
  ASSERT_TRUE(runPassToAnotherWorld(*t));
  EXPECT_TRUE(declineAndEndCleanly(*t));
  // The bytes are looked at after the program has ended, so that they include its last clearing.
  EXPECT_TRUE(leftClearedWithoutTheAlternateScreen(t->received()));

  std::remove(dir.file("corvande.dat").c_str());
  t = start();
  ASSERT_TRUE(answerTitle(*t));
  int status = -1;
  ASSERT_TRUE(endedWithTerminalRestored(*t, status));
  EXPECT_TRUE(exitedWith(status, 2)) << describeStatus(status);
  EXPECT_TRUE(leftClearedWithoutTheAlternateScreen(t->received()));

  t = start();
  ASSERT_TRUE(waitForTitle(*t));
  t->signal(SIGTERM);
  EXPECT_TRUE(endedBySignal(*t, SIGTERM));
  EXPECT_TRUE(leftClearedWithoutTheAlternateScreen(t->received()));
}

// Without a terminfo entry the screen is drawn for an xterm, and the end says so.
TEST_F(TerminalEdges, AnUnknownTerminalIsTakenForAnXtermAndToldOf) {
  struct Case {
    std::optional<std::string> terminalType;
    std::string note;
  };
  const Case cases[] = {
      {std::nullopt, "corvander: TERM is not set; the screen was drawn for an xterm\n"},
      {"no-such-terminal",
       "corvander: no terminfo entry for TERM 'no-such-terminal'; the screen was drawn for an "
       "xterm\n"},
      {"xterm-256color", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminalType.value_or("(unset)"));
    SessionOptions options;
    options.workDir = dir.path();
    // TERM unset and TERM empty are different things, so the missing value has its own flag and
    // the empty string after it is only a filler.
    options.terminalTypeUnset = !c.terminalType;
    options.terminalType = c.terminalType.value_or("");
    session.emplace(options);
    ASSERT_TRUE(waitForTitle(*session));
    EXPECT_TRUE(session->altScreen());
    EXPECT_EQ(session->standardError(), "") << "told at the end, not over the screen";
    // Ending by a signal shows that the note is not kept for the ordinary way out.
    session->signal(SIGTERM);
    EXPECT_TRUE(endedBySignal(*session, SIGTERM));
    // The comparison is exact, so a known terminal must leave standard error empty.
    EXPECT_EQ(session->standardError(), c.note);
  }
}

class WithoutColours : public TerminalEdges, public testing::WithParamInterface<const char*> {};

// Reverse video where the panel is light grey, plain elsewhere.
testing::AssertionResult panelInReverse(const TerminalSession& t) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The panel covers columns 4 to 74 of rows 1 to 19.
      const bool panel = column >= 4 && column <= 74 && row <= 19;
      // The even columns 12 to 22 are the six letters A B C D E X; column 40 is one more box. Each
      // is two rows high, 18 and 19.
      const bool box = row >= 18 && row <= 19 &&
                       ((column >= 12 && column <= 22 && column % 2 == 0) || column == 40);
      // The boxes exist only while the picker is shown; on the title the same cells belong to the
      // panel and must be in reverse.
      const bool picker = t.screenContains("Choose type..:");
      const bool wanted = panel && !(picker && box);
      if (t.cell(column, row).reverse != wanted) {
        return testing::AssertionFailure()
               << "column " << column << " row " << row << ": reverse " << !wanted << "\n"
               << t.dump();
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST_P(WithoutColours, PanelInReverseVideoLetterBoxesPlain) {
  TerminalSession& t = start(GetParam());
  ASSERT_TRUE(waitForTitle(t));
  EXPECT_TRUE(panelInReverse(t));
  // The 40 columns from column 4 hold 25 spaces and the 15 characters of the title.
  EXPECT_EQ(t.text(4, 4, 40), "                         CORVANDER WORLD");
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(answerPathDialogue(t, "n"));
  ASSERT_TRUE(answerNature(t, "2"));
  ASSERT_TRUE(answerStarportQuestion(t, "y"));
  ASSERT_TRUE(waitForPicker(t));
  // Checked again because the picker cuts its boxes out of the panel, which the title screen
  // cannot show.
  EXPECT_TRUE(panelInReverse(t));
  // Eleven columns from 12 on: A stands in 12 and X in 22, the same places that panelInReverse
  // expects plain.
  EXPECT_EQ(t.text(12, 18, 11), "A B C D E X");
}

INSTANTIATE_TEST_SUITE_P(Terminals, WithoutColours, testing::Values("vt100", "vt220"));

}  // namespace
}  // namespace e2e
