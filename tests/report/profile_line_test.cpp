/*
 * Checks the text that composeProfileLine builds from the global world record; neither the panel
 * nor a file is involved. Each test fills the record with fillOkoro, changes a few fields and
 * compares slices of the line. The first 32 columns have fixed widths, while the bases and trade
 * items after them vary, so later offsets depend on the case. Loops refill the record on each pass
 * because changes to it would otherwise carry over.
 */
#include "report/profile_line.h"

#include <gtest/gtest.h>

#include "report/report_test_support.h"

namespace {

// substr counts from 0, the column notes from 1. The widths add up as 15 + 1 + 6 + 1 + 9 + 6 + 3 +
// 3 + 4 = 48.
TEST(ProfileLine, WorkedExampleColumnByColumn) {
  fillOkoro();
  const std::string line = composeProfileLine();
  EXPECT_EQ(line, okoroProfileLine());
  ASSERT_EQ(line.size(), 48u);
  EXPECT_EQ(line.substr(0, 15), "Okoro          ");  // columns 1 to 15
  EXPECT_EQ(line.substr(15, 1), " ");
  EXPECT_EQ(line.substr(16, 6), "  0304");  // 17 to 22
  EXPECT_EQ(line.substr(22, 1), " ");
  EXPECT_EQ(line.substr(23, 9), "B684977-8");  // 24 to 32
  EXPECT_EQ(line.substr(32, 6), " N  M ");     // 33 to 38
  EXPECT_EQ(line.substr(38, 3), "Hi ");        // 39 to 41
  EXPECT_EQ(line.substr(41, 3), "   ");        // 42 to 44
  EXPECT_EQ(line.substr(44, 4), "G513");       // 45 to 48
}

// Naval and scout base together give one "A" instead of "N" and "S". The non-military "M" adds
// three cells of its own, and no base at all still takes three blanks.
TEST(ProfileLine, EveryRowOfTheBasesTable) {
  const struct {
    int naval, scout, nonMilitary;
    const char* field;
  } rows[] = {
      {0, 0, 0, "   "}, {1, 1, 0, " A "},    {1, 0, 0, " N "},    {0, 1, 0, " S "},
      {0, 0, 1, " M "}, {1, 1, 1, " A  M "}, {1, 0, 1, " N  M "}, {0, 1, 1, " S  M "},
  };
  for (const auto& row : rows) {
    fillOkoro();
    world.tradeCodes.fill(0);
    world.navalBase = static_cast<std::int16_t>(row.naval);
    world.scoutBase = static_cast<std::int16_t>(row.scout);
    world.nonMilitaryBase = static_cast<std::int16_t>(row.nonMilitary);
    const std::string field = row.field;
    // No trade code: the bases field goes straight to the three-blank gap.
    EXPECT_EQ(composeProfileLine(),
              "Okoro" + std::string(10, ' ') + "   0304 B684977-8" + field + "   G513")
        << "naval " << row.naval << " scout " << row.scout << " non-military " << row.nonMilitary;
    // 39 is the 32 fixed columns, the gap of three and the last four characters. The field adds 3
    // or 6.
    EXPECT_EQ(composeProfileLine().size(), 39u + field.size());
  }
}

// The codes are set in mixed order, but the line lists them in the order of the trade codes.
TEST(ProfileLine, TradeItemsInTradeCodeOrder) {
  const struct {
    std::vector<TradeCode> set;
    const char* items;
  } cases[] = {
      {{}, ""},
      {{TradeCode::Hi}, "Hi "},
      {{TradeCode::Va, TradeCode::Ni, TradeCode::Lo, TradeCode::Ba, TradeCode::As},
       "As Ba Lo Ni Va "},
      {{TradeCode::Wa, TradeCode::Ag}, "Ag Wa "},
  };
  for (const auto& c : cases) {
    fillOkoro();
    world.tradeCodes.fill(0);
    for (TradeCode code : c.set) world.trade(code) = 1;
    // Offset 38 is right after the six cells of Okoro's bases, " N  M ".
    EXPECT_EQ(composeProfileLine().substr(38), std::string(c.items) + "   G513");
    EXPECT_EQ(composeProfileLine().size(), 45u + 3 * c.set.size());
  }
}

// The flags are numbers, and 2 or -1 counts as not set. The six blanks are the empty bases field
// and the gap, with no trade item between them.
TEST(ProfileLine, FlagsCountOnlyWhenOne) {
  fillOkoro();
  world.trade(TradeCode::Hi) = 2;
  world.navalBase = 2;
  world.nonMilitaryBase = -1;
  EXPECT_EQ(composeProfileLine().substr(32), "      G513");
}

// The name is padded on the right to 15 cells and the hex location on the left to 6, with one
// blank between. For "A" and "1" that leaves 14 + 1 + 5 = 20 blanks.
TEST(ProfileLine, NameCellsAndHexLocationWidths) {
  const std::string blanks = "                      ";  // 22
  const struct {
    std::string name;
    std::string hex;
    std::string columns1to22;
  } cases[] = {
      {"", "", blanks},  // 15 + 1 + 6 blanks
      {"Thirteen Char", "12345", "Thirteen Char" + blanks.substr(0, 4) + "12345"},
      {"A", "1", "A" + blanks.substr(0, 20) + "1"},
      {" lead", " 03", " lead" + blanks.substr(0, 15) + "03"},  // blanks kept as typed
  };
  for (const auto& c : cases) {
    fillOkoro();
    setName(c.name);
    world.hexLocation = c.hex;
    ASSERT_EQ(c.columns1to22.size(), 22u);
    EXPECT_EQ(composeProfileLine().substr(0, 22), c.columns1to22)
        << "name '" << c.name << "' hex '" << c.hex << "'";
    EXPECT_EQ(composeProfileLine().substr(22, 10), " B684977-8");
  }
}

// Three different counts make a swapped order visible: multiplier 7, belts 2 and gas giants 4 read
// "724". Zero is printed as a digit and not left out.
TEST(ProfileLine, CountsAreMultiplierBeltsGasGiantsAndZoneComesFirst) {
  fillOkoro();
  world.populationMultiplier = 7;
  world.planetoidBelts = 2;
  world.gasGiants = 4;
  world.travelZone = 'R';
  EXPECT_EQ(composeProfileLine().substr(41), "   R724");
  world.populationMultiplier = 0;
  world.planetoidBelts = 0;
  world.gasGiants = 0;
  world.travelZone = 'A';
  EXPECT_EQ(composeProfileLine().substr(41), "   A000");
}

TEST(ProfileLine, LongestLineHasSixtyCharacters) {
  fillOkoro();
  // fillOkoro has already set the naval base, so adding the scout base gives "A".
  world.scoutBase = 1;  // " A  M "
  world.tradeCodes.fill(0);
  for (TradeCode code : {TradeCode::As, TradeCode::Ba, TradeCode::Lo, TradeCode::Ni, TradeCode::Va})
    world.trade(code) = 1;
  world.sizeDigit = 'A';
  world.lawDigit = 'L';
  world.techDigit = 'J';
  const std::string line = composeProfileLine();
  // 32 fixed columns, 6 for the bases, 5 trade items of 3, the gap of 3 and the last 4 make 60.
  EXPECT_EQ(line.size(), 60u);
  EXPECT_EQ(line.substr(23), "BA8497L-J A  M As Ba Lo Ni Va    G513");
}

}  // namespace
