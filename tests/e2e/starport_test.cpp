// The starport dialogue as the terminal shows it: the nature prompt, the
// starport question and the picker screen with its red boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

class Starport : public testing::Test {
 protected:
  void SetUp() override {
    dir.writeConfig("world.txt");
    SessionOptions options;
    options.workDir = dir.path();
    session.emplace(options);
  }

  // Panel text, from screen column 4, as wide as `text`.
  std::string panelText(int row, std::string_view text) const {
    return session->text(4, row, static_cast<int>(text.size()));
  }
  bool panelRowEmpty(int row) const { return session->text(4, row, 71) == std::string(71, ' '); }

  void finish() { ASSERT_TRUE(declineAndEndCleanly(*session)); }

  WorkDir dir;
  std::optional<TerminalSession> session;
};

constexpr std::string_view kNatureLines[] = {
    "Input nature :1-Backwater ",
    "             :2-Standard ",
    "             :3-Mature",
    kNatureLastLine,
};

TEST_F(Starport, NaturePromptRefusesAnythingButOneToFour) {
  TerminalSession& t = *session;
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(answerPathDialogue(t, "n"));
  ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
  for (int row = 1; row <= 4; ++row)
    EXPECT_EQ(panelText(row, kNatureLines[row - 1]), kNatureLines[row - 1]);
  EXPECT_EQ(t.cursor(), (Position{35, 4}));

  int promptRow = 4;
  for (const std::string refused : {"0", "5", "-1", "2x", "abc", "99999999999999999999"}) {
    SCOPED_TRACE("nature '" + refused + "'");
    const int length = static_cast<int>(refused.size());
    t.send(refused);
    ASSERT_TRUE(t.waitUntil([&] { return t.text(35, promptRow, length) == refused; }, "the echo"));
    t.send(keys::kReturn);
    // The panel is cleared: the message on row 1, the prompt below it.
    promptRow = 5;
    ASSERT_TRUE(t.waitUntil(
        [&] {
          return t.cursor() == Position{35, 5} &&
                 t.text(35, 5, length) == std::string(refused.size(), ' ');
        },
        "the prompt again"));
    EXPECT_EQ(t.text(4, 1, 71),
              std::string(kNatureMessage) + std::string(71 - kNatureMessage.size(), ' '));
    for (int row = 2; row <= 5; ++row)
      EXPECT_EQ(panelText(row, kNatureLines[row - 2]), kNatureLines[row - 2]);
    EXPECT_TRUE(panelRowEmpty(6));
  }

  // An empty line writes nothing; the next line is the answer, and words
  // after the number do not count.
  t.send(keys::kReturn);
  ASSERT_TRUE(t.waitForCursor(Position{4, 6}));
  EXPECT_TRUE(panelRowEmpty(6));
  t.send("  3 and more");
  t.send(keys::kReturn);

  // A valid nature leaves the panel empty for the question on row 3.
  ASSERT_TRUE(waitForPrompt(t, kStarportQuestion));
  EXPECT_EQ(t.cursor(), (Position{71, 3}));
  for (const int row : {1, 2, 4, 5, 6}) EXPECT_TRUE(panelRowEmpty(row)) << "row " << row;
  EXPECT_TRUE(showsFrame(t));
}

TEST_F(Starport, QuestionComesAgainBelowAnyOtherAnswer) {
  TerminalSession& t = *session;
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(answerPathDialogue(t, "n"));
  ASSERT_TRUE(answerNature(t, "1"));
  const char* again[] = {"yes", "no", " y", "", "N "};
  int row = 3;
  for (const char* answer : again) {
    SCOPED_TRACE(std::string("answer '") + answer + "'");
    ASSERT_TRUE(answerStarportQuestion(t, answer));
    row += 3;  // the answer's row, then two empty lines
    ASSERT_TRUE(t.waitForCursor(Position{71, row}));
    EXPECT_EQ(panelText(row - 3, std::string(kStarportQuestion) + answer),
              std::string(kStarportQuestion) + answer);
    EXPECT_TRUE(panelRowEmpty(row - 2));
    EXPECT_TRUE(panelRowEmpty(row - 1));
    EXPECT_FALSE(t.screenContains(kNatureMessage));
  }
  EXPECT_EQ(panelText(3, kStarportQuestion), kStarportQuestion) << "the panel was not cleared";

  // n rolls the starport: no picker, straight to the report.
  ASSERT_TRUE(answerStarportQuestion(t, "n"));
  ReportPages pages;
  ASSERT_TRUE(goThroughReport(t, "", "", &pages));
  EXPECT_TRUE(pages.page1[0].starts_with("StarPort -")) << pages.page1[0];
  ASSERT_TRUE(waitForPrompt(t, kAnotherWorld));
  finish();
}

void expectPickerScreen(const TerminalSession& t) {
  for (int row = 1; row <= 15; ++row) {
    const std::string_view line = kPortList[row - 1];
    EXPECT_EQ(t.text(4, row, 71), std::string(line) + std::string(71 - line.size(), ' '))
        << "row " << row;
  }
  EXPECT_EQ(t.text(4, 17, 71),
            std::string(kPickerPrompt) + std::string(71 - kPickerPrompt.size(), ' '));

  // Rows 18 and 19: the six letter boxes and the choice box, black on red,
  // in the light-grey panel.
  constexpr std::string_view kLetters = "ABCDEX";
  for (int column = 4; column <= 74; ++column) {
    char letter = ' ';
    bool box = false;
    if (column >= 12 && column <= 22 && column % 2 == 0) {
      box = true;
      letter = kLetters[static_cast<std::size_t>((column - 12) / 2)];
    } else if (column == 40) {
      box = true;
      letter = 'A';
    }
    for (const int row : {18, 19}) {
      const ScreenCell cell = t.cell(column, row);
      EXPECT_EQ(cell.background(), box ? kRed : kLightGrey)
          << "column " << column << " row " << row;
      if (box) {
        EXPECT_EQ(cell.foreground(), kBlack) << "column " << column << " row " << row;
      }
      EXPECT_EQ(cell.character, static_cast<char32_t>(row == 18 ? letter : ' '))
          << "column " << column << " row " << row;
    }
  }
  EXPECT_EQ(t.cursor(), (Position{40, 19}));
}

TEST_F(Starport, PickerScreenEchoesInTheChoiceBoxRefusesAndRedrawsTheFrame) {
  TerminalSession& t = *session;
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(answerPathDialogue(t, "n"));
  ASSERT_TRUE(answerNature(t, "4"));
  ASSERT_TRUE(answerStarportQuestion(t, "Y"));
  ASSERT_TRUE(waitForPicker(t));
  expectPickerScreen(t);
  EXPECT_TRUE(t.text(4, 16, 71) == std::string(71, ' ')) << "row 16 is empty";

  // Each typed character is echoed in the lower cell and scrolls up into the
  // upper one; the lower cell stays empty under the cursor.
  for (const char typed : std::string_view("bq")) {
    t.send(std::string(1, typed));
    ASSERT_TRUE(
        t.waitUntil([&] { return t.cell(40, 18).character == static_cast<char32_t>(typed); },
                    std::string("the echo of ") + typed + " in the upper cell"));
    EXPECT_EQ(t.cell(40, 19).character, U' ');
    EXPECT_EQ(t.cursor(), (Position{40, 19}));
    EXPECT_EQ(t.cell(40, 18).background(), kRed);
    EXPECT_EQ(t.cell(40, 18).foreground(), kBlack);
  }

  // bq ends in q: refused, with the message legible and the prompt, letter
  // boxes and choice box (showing A again) back in their places.
  t.send(keys::kReturn);
  ASSERT_TRUE(t.waitForText(kPickerMessage));
  ASSERT_TRUE(waitForPicker(t));
  expectPickerScreen(t);

  // A blank after the letter is refused too.
  t.send("B");
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(40, 18).character == U'B'; }, "the echo of B"));
  t.send(" ");
  ASSERT_TRUE(
      t.waitUntil([&] { return t.cell(40, 18).character == U' '; }, "the echo of the blank"));
  t.send(keys::kReturn);
  ASSERT_TRUE(waitForPicker(t));
  EXPECT_TRUE(t.screenContains(kPickerMessage));

  // ab ends in b: accepted. The frame is drawn again, so the report's first
  // page stands on a whole frame without the red boxes.
  ASSERT_TRUE(answerPicker(t, "ab"));
  ASSERT_TRUE(t.waitUntil([&] { return promptAtCursor(t, kPressEnter); }, "page 1"));
  EXPECT_EQ(panelRow(t, 1), "StarPort -B");
  EXPECT_TRUE(showsFrame(t));
  for (int row = 14; row <= 19; ++row) EXPECT_EQ(panelRow(t, row), "") << "row " << row;
  ASSERT_TRUE(goThroughReport(t, "Okoro", "0304"));
  finish();
}

TEST_F(Starport, PickerTakesTheLastCharacterOfTheAnswer) {
  TerminalSession& t = *session;
  const struct {
    const char* typed;
    const char* starport;
  } cases[] = {{"b", "B"}, {"", "A"}, {"x", "X"}, {"qE", "E"}, {"dc", "C"}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("picked '") + c.typed + "'");
    if (!first) {
      ASSERT_TRUE(answerAnotherWorld(t, "y"));
    }
    first = false;
    PassAnswers answers;
    answers.nature = "1";
    answers.starport = "y";
    answers.pick = c.typed;
    ReportPages pages;
    ASSERT_TRUE(runPassToAnotherWorld(t, answers, &pages));
    EXPECT_EQ(pages.page1[0], std::string("StarPort -") + c.starport);
    EXPECT_FALSE(t.screenContains(kPickerMessage));
  }
  finish();
}

}  // namespace
}  // namespace e2e
