/*
 * Drives the three report pages with scripted keys and reads the result back from the panel rows
 * and the global world record. The whole conversation has to be queued before a page is called,
 * since the page reads its answers while it runs. Page two stores what is typed as the name and
 * hex location; the lines typed at pages one and three are read and dropped.
 */
#include "report/screen_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/runtime_error.h"
#include "report/profile_line.h"
#include "report/report_test_support.h"

namespace {

class ScreenReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConsole();
    drawScreenFrame();  // the panel is the window
    // Starts from a blank record, so values one test sets in the global world never reach the
    // next.
    fillOkoro();
  }
  // Keys left by a failed test would otherwise answer the prompts of the next one.
  void TearDown() override { stopScriptedKeys(); }

  // Catches a page that reads too few lines; one that reads too many runs into the end of the
  // input and stops the process with error 100.
  static void expectAllKeysTaken() { EXPECT_EQ(scriptedKeysLeft(), 0u) << "keys left over"; }
};

TEST_F(ScreenReportTest, PageOneRows) {
  scriptKeys("typed and ignored\r");
  showCharacteristicsPage();
  const char* rows[] = {
      "StarPort -B",
      "World Size -6",
      "Atmosphere -8",
      "Hydrographics -4",
      "Population -9",
      "Government -7",
      "Law Level -7",
      "Technology Level -8",
      "Naval Base present.",
      "No Scout base present.",
      "Non military base present.",
      "",
      "Press Entertyped and ignored",
  };
  for (int row = 1; row <= 13; ++row) EXPECT_EQ(panelText(row), rows[row - 1]) << "row " << row;
  for (int row = 14; row <= 19; ++row) EXPECT_EQ(panelText(row), "") << "row " << row;
  // The return that ends the typed line moves the cursor from the prompt in row 13 to row 14.
  EXPECT_EQ(console.cursorY, 14);
  expectAllKeysTaken();
  // Whatever was typed at "Press Enter" changed nothing.
  EXPECT_EQ(composeProfileLine(), okoroProfileLine());
}

TEST_F(ScreenReportTest, PageOneLabelsAreFollowedDirectlyByTheirDigits) {
  world.starport = 'X';
  // Only the digit characters change, the numbers behind them keep the Okoro values. The size is
  // still 6, so World Size -A shows that the page prints sizeDigit and not size.
  world.sizeDigit = 'A';
  world.atmosphereDigit = 'F';
  world.hydrographicsDigit = 'A';
  world.populationDigit = 'A';
  world.governmentDigit = 'D';
  world.lawDigit = 'L';
  world.techDigit = 'J';
  scriptKeys("\r");
  showCharacteristicsPage();
  EXPECT_EQ(panelText(1), "StarPort -X");
  EXPECT_EQ(panelText(2), "World Size -A");
  EXPECT_EQ(panelText(3), "Atmosphere -F");
  EXPECT_EQ(panelText(4), "Hydrographics -A");
  EXPECT_EQ(panelText(5), "Population -A");
  EXPECT_EQ(panelText(6), "Government -D");
  EXPECT_EQ(panelText(7), "Law Level -L");
  EXPECT_EQ(panelText(8), "Technology Level -J");
  EXPECT_EQ(panelText(13), "Press Enter");
}

TEST_F(ScreenReportTest, PageOneBaseSentences) {
  const struct {
    int naval, scout, nonMilitary;
    const char *row9, *row10, *row11;
  } cases[] = {
      {0, 0, 0, "No Naval base.", "No Scout base present.", "No Non-Military base present."},
      {1, 1, 1, "Naval Base present.", "Scout Station present.", "Non military base present."},
      {0, 1, 0, "No Naval base.", "Scout Station present.", "No Non-Military base present."},
  };
  for (const auto& c : cases) {
    world.navalBase = static_cast<std::int16_t>(c.naval);
    world.scoutBase = static_cast<std::int16_t>(c.scout);
    world.nonMilitaryBase = static_cast<std::int16_t>(c.nonMilitary);
    scriptKeys("\r");
    showCharacteristicsPage();
    EXPECT_EQ(panelText(9), c.row9);
    EXPECT_EQ(panelText(10), c.row10);
    EXPECT_EQ(panelText(11), c.row11);
    EXPECT_EQ(panelText(12), "");
    EXPECT_EQ(panelText(13), "Press Enter");
  }
}

TEST_F(ScreenReportTest, PageTwoRowsAndAnswers) {
  // Old contents fill all 15 cells, so the check for Okoro and ten blanks fails if the page writes
  // just the typed letters.
  world.nameCells.fill(NameCell{{'X'}, 1});  // an earlier world's name
  world.hexLocation = "99999";
  scriptKeys("Okoro\r0304\r");
  showTradeAndCountsPage();
  const char* rows[] = {
      "Trade Classifications :",
      "Hi ,",
      "Population Multiplier -5",
      "Gas Giants -3",
      "Planetoid Belts -1",
      "Travel Zone -G",
      "",
      "",
      "Enter name ...Okoro",
      "Enter Hex Location ...0304",
  };
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(panelText(row), rows[row - 1]) << "row " << row;
  EXPECT_EQ(panelText(11), "");
  EXPECT_EQ(console.cursorY, 11);
  EXPECT_EQ(nameCellsText(), "Okoro          ");
  EXPECT_EQ(world.hexLocation, "0304");
  expectAllKeysTaken();
}

TEST_F(ScreenReportTest, PageTwoTradeRow) {
  const struct {
    std::vector<TradeCode> set;
    const char* row2;
  } cases[] = {
      {{}, ""},
      {{TradeCode::Hi}, "Hi ,"},
      {{TradeCode::Va, TradeCode::Ni, TradeCode::Lo, TradeCode::Ba, TradeCode::As},
       "As ,Ba ,Lo ,Ni ,Va ,"},
      {{TradeCode::Wa, TradeCode::Ag, TradeCode::In}, "Ag ,In ,Wa ,"},
  };
  for (const auto& c : cases) {
    world.tradeCodes.fill(0);
    // The codes are set as flags, which keep no order: Va, Ni, Lo, Ba, As must come out as As, Ba,
    // Lo, Ni, Va, the page's own order.
    for (TradeCode code : c.set) world.trade(code) = 1;
    scriptKeys("\r\r");
    showTradeAndCountsPage();
    EXPECT_EQ(panelText(1), "Trade Classifications :");
    EXPECT_EQ(panelText(2), c.row2);
    EXPECT_EQ(panelText(3), "Population Multiplier -5");
  }
}

TEST_F(ScreenReportTest, PageTwoCountsAndZone) {
  world.populationMultiplier = 0;
  world.gasGiants = 5;
  world.planetoidBelts = 3;
  world.travelZone = 'R';
  scriptKeys("\r\r");
  showTradeAndCountsPage();
  EXPECT_EQ(panelText(3), "Population Multiplier -0");
  EXPECT_EQ(panelText(4), "Gas Giants -5");
  EXPECT_EQ(panelText(5), "Planetoid Belts -3");
  EXPECT_EQ(panelText(6), "Travel Zone -R");
}

TEST_F(ScreenReportTest, NameAndHexLocationAreCutNotChanged) {
  // 13 characters of a name and 5 of a location are kept, though there are 15 name cells: Twenty
  // characters!!! becomes Twenty charac and two blanks, 0304567 becomes 03045. Leading blanks and
  // small letters stay.
  const struct {
    std::string name, hex, cells, location;
  } cases[] = {
      {"", "", std::string(15, ' '), ""},
      {"Twenty characters!!!", "0304567", "Twenty charac  ", "03045"},
      {"Thirteen Char", "12345", "Thirteen Char  ", "12345"},
      {"  low case", " 0a", "  low case     ", " 0a"},
      {"Ab", "1", "Ab             ", "1"},  // nothing of the longer name before survives
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    scriptKeys(c.name + "\r" + c.hex + "\r");
    showTradeAndCountsPage();
    EXPECT_EQ(nameCellsText(), c.cells);
    EXPECT_EQ(world.hexLocation, c.location);
    // The echo shows every typed character; only the record is cut.
    EXPECT_EQ(panelText(9), "Enter name ..." + c.name);
    EXPECT_EQ(panelRow(10).substr(0, 22 + c.hex.size()), "Enter Hex Location ..." + c.hex);
    expectAllKeysTaken();
    stopScriptedKeys();
  }
}

TEST_F(ScreenReportTest, HexLocationPromptFollowsTheEchoOfTheName) {
  // "Enter name ..." takes 14 of the 71 columns of row 9.
  const struct {
    std::size_t nameLength;
    // With 56 letters row 9 holds 14 + 56 = 70 characters and return leads to row 10. With 57 it
    // is full at 71, the cursor has already wrapped to row 10, and return leads to row 11. The
    // echo stops at 126 letters, 140 cells with the prompt, which still fits in the 142 of two
    // rows.
    int promptRow;
  } cases[] = {{5, 10}, {56, 10}, {57, 11}, {60, 11}, {126, 11}, {127, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE("name of " + std::to_string(c.nameLength));
    const std::string name(c.nameLength, 'n');
    scriptKeys(name + "\r" + "0101\r");
    showTradeAndCountsPage();
    EXPECT_EQ(panelText(c.promptRow), "Enter Hex Location ...0101");
    // The rows above it hold the prompt and the echo of the name, at most 126 characters.
    std::string echo;
    // A name of 57 leaves row 10 empty, which adds nothing to the joined text.
    for (int row = 9; row < c.promptRow; ++row) echo += panelText(row);
    EXPECT_EQ(echo, "Enter name ..." + std::string(std::min<std::size_t>(c.nameLength, 126), 'n'));
    const std::size_t kept = std::min<std::size_t>(c.nameLength, 13);
    EXPECT_EQ(nameCellsText(), std::string(kept, 'n') + std::string(15 - kept, ' '));
    stopScriptedKeys();
  }
}

TEST_F(ScreenReportTest, PageThreeShowsTheProfileAndWaitsRightAfterIt) {
  scriptKeys("zz\r");
  showProfilePage();
  EXPECT_EQ(panelText(1), "");
  EXPECT_EQ(panelText(2), "");
  EXPECT_EQ(panelText(3), "UNIVERSAL WORLD PROFILE");
  EXPECT_EQ(panelText(4), okoroProfileLine() + "zz") << "the echo follows the last character";
  EXPECT_EQ(panelText(5), "");
  EXPECT_EQ(composeProfileLine(), okoroProfileLine()) << "the typed text has no effect";
}

TEST_F(ScreenReportTest, WholeReportTakesFourLinesAndEndsOnPageThree) {
  world.nameCells.fill(NameCell{{'X'}, 1});
  world.hexLocation = "99999";
  // In order: the wait on page one, the name, the hex location, the wait on page three.
  scriptKeys("whatever\rOkoro\r0304\ry\r");
  showWorldReport();
  expectAllKeysTaken();
  EXPECT_EQ(nameCellsText(), "Okoro          ");
  EXPECT_EQ(world.hexLocation, "0304");
  EXPECT_EQ(panelText(3), "UNIVERSAL WORLD PROFILE");
  EXPECT_EQ(panelText(4), okoroProfileLine() + "y");
  EXPECT_EQ(panelRow(4).substr(0, 48), okoroProfileLine()) << "the 48 characters of the example";
  // Page two wrote down to row 10, so empty rows here show that its text was cleared.
  for (int row = 5; row <= 19; ++row) EXPECT_EQ(panelText(row), "");
}

using ScreenReportDeathTest = ScreenReportTest;

// The script ends after the name, so the read of the hex location finds no more input. EXPECT_EXIT
// matches only standard error, hence the child sends its standard output there first.
TEST_F(ScreenReportDeathTest, EndOfInputDuringTheReportStopsWithError100) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        scriptKeys("\rOkoro\r");
        showWorldReport();
      },
      ::testing::ExitedWithCode(100),
      "^Runtime error 100 at 0402:[0-9]{4}\\.\r\ncorvander: [^\n]*\n$");
}

}  // namespace
