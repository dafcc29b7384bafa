/*
 * Checks the starport dialogue from scripted keys to the letter left in the shared world. The
 * dialogue asks for the world's nature, then whether to pick the starport; yes opens the picker
 * screen, no makes one two-dice roll read by nature. Two records are compared: the transcript,
 * which keeps the order of all text written and echoed, and the screen cells, which show where it
 * ended up. Some tests run the whole dialogue through run(), others call the roll, the picker or
 * its drawing alone.
 */
#include "generation/starport_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "console/key_script.h"
#include "console/line_mode.h"
#include "console/runtime_error.h"
#include "console/text_console.h"
#include "control/frame_expectation.h"
#include "control/screen_frame.h"
#include "generation/starport_texts.h"
#include "generation/world_test_support.h"

namespace {

// There is no line end after the last row, since the answer is typed right behind it. The blanks
// that end the first two rows are part of the text.
const std::string kNaturePrompt =
    "Input nature :1-Backwater \n"
    "             :2-Standard \n"
    "             :3-Mature\n"
    "             :4-Cluster      .:";
const std::string kNatureMessage = "A value between 1 & 4 please.\n";
const std::string kQuestion = "Do you wish to Determine starport size ?[else comp. will do so]...>";
// A panel row (1 to 19) as its 71 characters.
std::string panelRow(int row) { return screenRowText(row).substr(3, 71); }
// Takes at most 71 characters, the width of a panel row. The question has 67, which leaves room
// for the longest answer tried on it, yes.
std::string padded(std::string_view text) {
  return std::string(text) + std::string(71 - text.size(), ' ');
}

// The dialogue text of one picker round: what is written up to the typed
// answer, the answer and its Enter. The boxes' letters are written too.
std::string pickerRound(bool afterRefusal, const std::string& answer) {
  // The message, if there is one, follows the list without a line end of its own, so the next LF
  // ends row 16 either way. The A behind the six letters is the one shown in the choice box before
  // anything is typed.
  std::string text;
  for (const std::string_view line : kPortList) text += std::string(line) + "\n";
  if (afterRefusal) text += kPickerMessage;
  return text + "\n" + std::string(kPickerPrompt) + "ABCDEX" + "A" + answer + "\n";
}

// Starts from the panel of a later world, with the dialogue kept as text.
class StarportTest : public GenerationTest {
 protected:
  // The frame is drawn before the transcript is cleared, so a test starts with the panel on screen
  // and no text kept. The empty draw script lets a test show that no dice were used.
  void SetUp() override {
    GenerationTest::SetUp();
    resetConsole();
    drawScreenFrame();
    startLineMode();
    transcript().clear();
    scriptDraws({});
  }
  // Undone in the reverse order of the setup, with the base fixture last.
  void TearDown() override {
    stopScriptedKeys();
    stopLineMode();
    GenerationTest::TearDown();
  }
  // Keys left over from an earlier run are dropped first; a run that answers n may leave the
  // picker's answer unread.
  static void run(const std::string& keys) {
    stopScriptedKeys();
    scriptKeys(keys);
    transcript().clear();
    chooseStarport();
  }
};

TEST_F(StarportTest, NatureAnswers) {
  // A blank line is passed over without a message or a new prompt, and the next line is read. Text
  // after a number is ignored only when a blank parts them: "3 and more" is 3, "2x" is refused.
  // 65537 would be 1 if cut to 16 bits, so the range must be checked on the full value.
  const struct {
    const char* answer;
    const char* thenTyped;  // the lines read after it, before the question
    bool refused;
    int nature;
  } cases[] = {
      {"1", "", false, 1},
      {"4", "", false, 4},
      {"3 and more", "", false, 3},
      {"  2", "", false, 2},
      {"+3", "", false, 3},
      {"", "3", false, 3},
      {"   ", "3", false, 3},
      {"0", "2", true, 2},
      {"5", "2", true, 2},
      {"-1", "2", true, 2},
      {"2x", "2", true, 2},
      {"abc", "2", true, 2},
      {"65537", "2", true, 2},
      {"-65535", "2", true, 2},  // 1 in 16 bits
      {"99999999999999999999999", "2", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.answer << '"');
    resetWorld();
    scriptDraws(rolls({7}));
    // An empty thenTyped adds no line at all; a bare Return here would be read as an answer to the
    // question.
    const std::string then = *c.thenTyped ? std::string(c.thenTyped) + "\r" : "";
    run(std::string(c.answer) + "\r" + then + "n\r");
    EXPECT_EQ(world.nature, c.nature);
    // What was typed is echoed behind the prompt, and its Return appears as LF. Only a refused
    // answer brings the message and the whole prompt again.
    std::string expected = kNaturePrompt + c.answer + "\n";
    if (c.refused) expected += kNatureMessage + kNaturePrompt;
    if (*c.thenTyped) expected += std::string(c.thenTyped) + "\n";
    EXPECT_EQ(transcript(), expected + "\n\n" + kQuestion + "n\n");
    // The valid answer cleared the panel: the question stands on row 3.
    EXPECT_EQ(panelRow(1), padded(""));
    EXPECT_EQ(panelRow(2), padded(""));
    EXPECT_EQ(panelRow(3), padded(kQuestion + "n"));
    EXPECT_EQ(panelRow(4), padded(""));
  }
}

TEST_F(StarportTest, QuestionRepeatsBelowTheAnswerUntilYesOrNo) {
  scriptDraws(rolls({4}));
  // Only a single letter y or n counts, so a blank before or after it, a full word or an empty
  // line asks again.
  run("1\ryes\rno\r y\r\ry \rN\r");
  EXPECT_EQ(world.starport, 'B') << "rolled: Backwater, total 4";
  // Each repeat: the answer's Enter, two empty rows, the question again.
  const char* answers[] = {"yes", "no", " y", "", "y "};
  // Each round takes three rows, so the six questions stand on rows 3, 6, 9, 12, 15 and 18. That
  // still fits the 19 rows without scrolling.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(panelRow(3 + 3 * i), padded(kQuestion + answers[i]));
  EXPECT_EQ(panelRow(18), padded(kQuestion + "N"));
  EXPECT_EQ(transcript().find(kNatureMessage), std::string::npos);
  EXPECT_EQ(randomScript.bounds, dieBounds(2));
  expectScriptUsedUp();
}

TEST_F(StarportTest, AcceptedAnswersPickOrRoll) {
  const struct {
    const char* answer;
    bool picked;
  } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"N", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    resetWorld();
    // The roll is scripted for the picked cases too, so that it's the dialogue, not a lack of
    // draws, that leaves the dice alone.
    scriptDraws(rolls({12}));
    // Cluster: the roll gives X, the picker's c gives C.
    run(std::string("4\r") + c.answer + "\rc\r");
    EXPECT_EQ(world.nature, Cluster) << "asked also when the starport is picked";
    EXPECT_EQ(world.starport, c.picked ? 'C' : 'X');
    if (c.picked) {
      EXPECT_TRUE(randomScript.bounds.empty()) << "no dice for a picked starport";
      EXPECT_EQ(panelRow(1), padded("")) << "the frame was drawn again";
    } else {
      EXPECT_EQ(randomScript.bounds, dieBounds(2)) << "one two-dice roll";
      EXPECT_EQ(panelRow(3), padded(kQuestion + c.answer)) << "the roll writes nothing";
    }
  }
}

TEST_F(StarportTest, RolledStarportByNatureAndTotal) {
  // Columns Backwater, Standard, Mature, Cluster.
  const struct {
    int total;
    const char* letters;
  } cases[] = {
      {2, "AAAA"}, {3, "AAAA"}, {4, "BAAA"},  {5, "BBBA"},  {6, "CBBB"},  {7, "CCCB"},
      {8, "CCCC"}, {9, "DDDC"}, {10, "EEED"}, {11, "EEEE"}, {12, "XXEX"},
  };
  for (const auto& c : cases) {
    for (std::int16_t nature = Backwater; nature <= Cluster; ++nature) {
      SCOPED_TRACE(testing::Message() << "nature " << nature << " total " << c.total);
      world.nature = nature;
      // The question mark is no starport letter, so a roll that failed to store its result would
      // not pass on the letter from the round before.
      world.starport = '?';
      scriptDraws(rolls({c.total}));
      rollStarport();
      EXPECT_EQ(world.starport, c.letters[nature - 1]);
      EXPECT_EQ(world.lastRoll.rollTotal, c.total);
      EXPECT_EQ(randomScript.bounds, dieBounds(2));
      expectScriptUsedUp();
    }
  }
  EXPECT_EQ(panelRow(1), padded("")) << "nothing written";
}

TEST_F(StarportTest, PickerAnswers) {
  // The last character typed decides, in either case: "ab" is B and "eA" is A. For the same reason
  // "B " and "X-" are refused. An empty answer takes the A already shown in the box.
  const struct {
    const char* answer;
    bool refused;  // then c is typed
    char starport;
  } cases[] = {
      {"b", false, 'B'}, {"ab", false, 'B'}, {"", false, 'A'},  {"x", false, 'X'},
      {"E", false, 'E'}, {"eA", false, 'A'}, {"B ", true, 'C'}, {"q", true, 'C'},
      {"1", true, 'C'},  {"X-", true, 'C'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.answer << '"');
    world.starport = '?';
    stopScriptedKeys();
    scriptKeys(c.refused ? std::string(c.answer) + "\rc\r" : std::string(c.answer) + "\r");
    transcript().clear();
    pickStarportByHand();
    EXPECT_EQ(world.starport, c.starport);
    // One refusal means a second full round, list and boxes included, with the message in it. The
    // frame drawn after the valid answer adds nothing to the transcript.
    std::string expected = pickerRound(false, c.answer);
    if (c.refused) expected += pickerRound(true, "c");
    EXPECT_EQ(transcript(), expected);
  }
  EXPECT_TRUE(randomScript.bounds.empty());
}

// The boxes on screen rows 18 and 19: six letter boxes and the choice box.
void expectBoxes(char choiceUpper) {
  // Each box is one column wide and two rows high, with its letter in the upper cell. They stand
  // on every second column: A on 12, B on 14, up to X on 22.
  const char letters[] = "ABCDEX";
  for (int box = 0; box < 6; ++box) {
    const int column = 12 + 2 * box;
    EXPECT_EQ(screenCell(column, 18), (ConsoleCell{letters[box], kBlack, kRed})) << column;
    EXPECT_EQ(screenCell(column, 19), (ConsoleCell{' ', kBlack, kRed})) << column;
  }
  EXPECT_EQ(screenCell(40, 18), (ConsoleCell{choiceUpper, kBlack, kRed}));
  EXPECT_EQ(screenCell(40, 19), (ConsoleCell{' ', kBlack, kRed}));
  // Every other cell of rows 18 and 19 is panel.
  for (int column = 4; column <= 74; ++column) {
    // Skips the box columns checked above. The panel columns between two boxes are still compared,
    // so a box that is too wide fails.
    if (column == 40 || (column >= 12 && column <= 22 && column % 2 == 0)) continue;
    EXPECT_EQ(screenCell(column, 18), (ConsoleCell{' ', kBlack, kLightGrey})) << column;
    EXPECT_EQ(screenCell(column, 19), (ConsoleCell{' ', kBlack, kLightGrey})) << column;
  }
}

// Rows 1 to 17 of the picker: the list, row 16, the prompt.
void expectPickerText(std::string_view row16) {
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(panelRow(row), padded(kPortList[row - 1])) << row;
  EXPECT_EQ(panelRow(16), padded(row16));
  // Index 3 of the row text is screen column 4, the panel's first; the prompt's 47 characters
  // start there.
  EXPECT_EQ(screenRowText(17).substr(3, 47), kPickerPrompt) << "from screen column 4";
  EXPECT_EQ(panelRow(17), padded(kPickerPrompt));
  for (int row = 1; row <= 17; ++row) {
    for (int column = 4; column <= 74; ++column) {
      // The colours are compared over the full panel width, so red spilling out of a box would
      // show. ASSERT leaves only this helper at the first wrong cell, which avoids a flood of
      // failures, and the calling test goes on.
      const ConsoleCell& cell = screenCell(column, row);
      ASSERT_EQ(cell.textColour, kBlack) << column << "," << row;
      ASSERT_EQ(cell.backgroundColour, kLightGrey) << column << "," << row;
    }
  }
}

void expectReadingInChoiceBox() {
  // The window is the choice box itself. The cursor counts from the window's corner, so 1,2 is
  // screen column 40, row 19.
  EXPECT_EQ(console.window.x1, 40);
  EXPECT_EQ(console.window.x2, 40);
  EXPECT_EQ(console.window.y1, 18);
  EXPECT_EQ(console.window.y2, 19);
  EXPECT_EQ(console.cursorX, 1);
  EXPECT_EQ(console.cursorY, 2) << "the lower cell";
}

TEST_F(StarportTest, PickerScreenWhileTheAnswerIsTyped) {
  drawPickerScreen(false);
  expectPickerText("");
  expectBoxes('A');
  expectReadingInChoiceBox();
  // Seen before Enter: the box scrolls up after each echoed character.
  scriptKeys("xq");
  std::string answer;
  // The keys hold no Return, so the read ends when they run out and the screen is caught as it
  // stands in mid-answer. In a box one column wide, x has been pushed out by q, which now fills
  // the upper cell.
  ASSERT_EQ(readLine(255, answer), kEndOfConsoleInput);
  EXPECT_EQ(screenCell(40, 18), (ConsoleCell{'q', kBlack, kRed}));
  EXPECT_EQ(screenCell(40, 19), (ConsoleCell{' ', kBlack, kRed}));
  EXPECT_EQ(screenCell(22, 18).character, 'X') << "the letter boxes stay";
}

TEST_F(StarportTest, RefusedAnswerRedrawsTheScreenWithTheMessage) {
  drawPickerScreen(false);
  scriptKeys("q\r");
  std::string answer;
  ASSERT_EQ(readLine(255, answer), kResultOk);
  // The answer was read in the red choice box, which is still the window.
  drawPickerScreen(true);
  // The redraw has to set the panel window and its colours again by itself; drawn in the box left
  // by the read, the list would run down a single red column.
  expectPickerText(kPickerMessage);
  expectBoxes('A');
  expectReadingInChoiceBox();
  // A second refusal gives the same screen, nothing scrolled or drifted.
  stopScriptedKeys();
  // Two characters this time, so the box has scrolled more than once before the screen is drawn
  // again.
  scriptKeys("zz\r");
  ASSERT_EQ(readLine(255, answer), kResultOk);
  drawPickerScreen(true);
  expectPickerText(kPickerMessage);
  expectBoxes('A');
}

TEST_F(StarportTest, ValidChoiceDrawsTheFrameAgain) {
  // A refusal comes first, so the frame must also replace a picker screen that carries the
  // message.
  scriptKeys("q\rd\r");
  pickStarportByHand();
  EXPECT_EQ(world.starport, 'D');
  expectFreshFrame();
}

}  // namespace
