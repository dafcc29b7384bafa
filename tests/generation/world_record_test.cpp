/*
 * Checks the shared world record and the dice that write into it. The reset test fills the record,
 * resets it, then reads back both the fields that change and those that keep the previous world.
 * The dice tests queue scripted draws, roll, and compare the faces, the bounds logged and whether
 * the script was used up. All of this goes through the one global `world`, so each test that reads
 * it first sets the state it relies on.
 */
#include "generation/world_record.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/dice.h"
#include "generation/world_test_support.h"

namespace {

// A world with every field away from its reset value.
void fillWorld() {
  world.nature = Cluster;
  world.starport = 'C';
  world.size = 7;
  world.atmosphere = 12;
  world.hydrographics = 13;
  world.population = 9;
  world.government = 14;
  world.lawLevel = 19;
  world.techLevel = 17;
  world.navalBase = 1;
  world.scoutBase = 1;
  world.nonMilitaryBase = 1;
  world.tradeCodes.fill(1);
  // Each digit matches its number above. Letters run on from A for 10 with none skipped, so 12 is
  // C, 17 is H and 19 is J.
  world.sizeDigit = '7';
  world.atmosphereDigit = 'C';
  world.hydrographicsDigit = 'D';
  world.populationDigit = '9';
  world.governmentDigit = 'E';
  world.lawDigit = 'J';
  world.techDigit = 'H';
  world.populationMultiplier = 8;
  world.gasGiants = 5;
  world.planetoidBelts = 3;
  world.travelZone = 'R';
  setNameCells(world, "Terminus");
  world.hexLocation = "0304";
  world.lastRoll = {6, 5, 11};
}

TEST(ResetWorldTest, ClearsExactlyTheListedFields) {
  fillWorld();
  resetWorld();

  EXPECT_EQ(world.nature, 0);
  EXPECT_EQ(world.navalBase, 0);
  EXPECT_EQ(world.scoutBase, 0);
  EXPECT_EQ(world.nonMilitaryBase, 0);
  for (TradeCode code : kAllTradeCodes) EXPECT_EQ(world.trade(code), 0) << tradeCodeText(code);
  EXPECT_EQ(world.populationMultiplier, 0);
  EXPECT_EQ(world.gasGiants, 0);
  EXPECT_EQ(world.planetoidBelts, 0);
  EXPECT_EQ(world.travelZone, 'G');
  EXPECT_EQ(world.lastRoll.die1, 0);
  EXPECT_EQ(world.lastRoll.die2, 0);
  EXPECT_EQ(world.lastRoll.rollTotal, 0);

  // The rest still holds the previous world.
  EXPECT_EQ(world.starport, 'C');
  EXPECT_EQ(world.size, 7);
  EXPECT_EQ(world.atmosphere, 12);
  EXPECT_EQ(world.hydrographics, 13);
  EXPECT_EQ(world.population, 9);
  EXPECT_EQ(world.government, 14);
  EXPECT_EQ(world.lawLevel, 19);
  EXPECT_EQ(world.techLevel, 17);
  EXPECT_EQ(
      std::string({world.sizeDigit, world.atmosphereDigit, world.hydrographicsDigit,
                   world.populationDigit, world.governmentDigit, world.lawDigit, world.techDigit}),
      "7CD9EJH");
  EXPECT_EQ(nameCellsText(world), "Terminus       ");
  EXPECT_EQ(world.hexLocation, "0304");
}

TEST(TradeCodeTest, TextsInEnumerationOrder) {
  std::string texts;
  for (TradeCode code : kAllTradeCodes) texts += std::string(tradeCodeText(code)) + " ";
  EXPECT_EQ(texts, "Ag As Ba De Fl Hi Ic In Lo Na Ni Po Ri Va Wa ");
  // Each code's number must equal its place in the array, so that a loop over the array and one
  // over the numbers agree.
  for (int i = 0; i < kTradeCodeCount; ++i) EXPECT_EQ(static_cast<int>(kAllTradeCodes[i]), i);
}

using DiceTest = GenerationTest;

TEST_F(DiceTest, TwoDiceTakeTheFirstDrawAsDie1AndStoreTheSum) {
  for (int first = 1; first <= 6; ++first) {
    for (int second = 1; second <= 6; ++second) {
      SCOPED_TRACE(testing::Message() << "faces " << first << ", " << second);
      // A face is its draw plus one, so face(1) queues 0 and face(6) queues 5. Running all 36
      // pairs also catches swapped dice: 2, 5 and 5, 2 have the same sum.
      scriptDraws({face(first), face(second)});
      rollTwoDice();
      EXPECT_EQ(world.lastRoll.die1, first);
      EXPECT_EQ(world.lastRoll.die2, second);
      EXPECT_EQ(world.lastRoll.rollTotal, first + second);
      // Two bounds of 6 and no more, on every pass: the log must not carry over from the pass
      // before.
      EXPECT_EQ(randomScript.bounds, dieBounds(2));
      expectScriptUsedUp();
    }
  }
}

TEST_F(DiceTest, SecondRollReplacesAllOfLastRoll) {
  // Every value of the second roll differs from the first (6, 5, 11 against 1, 2, 3), so any field
  // left over would show.
  scriptDraws({face(6), face(5), face(1), face(2)});
  rollTwoDice();
  rollTwoDice();
  EXPECT_EQ(world.lastRoll.die1, 1);
  EXPECT_EQ(world.lastRoll.die2, 2);
  EXPECT_EQ(world.lastRoll.rollTotal, 3);
}

TEST_F(DiceTest, OneDieIsOneDrawAndLeavesLastRollAlone) {
  // SetUp has just zeroed this, so values other than zero are needed to see a single die clear or
  // overwrite it.
  world.lastRoll = {4, 3, 7};
  for (int f = 1; f <= 6; ++f) {
    scriptDraws({face(f)});
    EXPECT_EQ(rollDie(), f);
    EXPECT_EQ(randomScript.bounds, dieBounds(1));
    expectScriptUsedUp();
  }
  EXPECT_EQ(world.lastRoll.die1, 4);
  EXPECT_EQ(world.lastRoll.die2, 3);
  EXPECT_EQ(world.lastRoll.rollTotal, 7);
}

}  // namespace
