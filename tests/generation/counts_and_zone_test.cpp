/*
 * Checks the rules for the population multiplier, gas giants, planetoid belts and travel zone,
 * each on the shared world with scripted draws. The two counts draw a varying number of dice: a
 * presence roll, and a count roll only when the first is high enough. The tests therefore compare
 * the bounds and the end of the script as well as the count, since one draw too many would shift
 * all that follows. The travel zone draws nothing and depends on government and law level alone.
 */
#include "generation/counts_and_zone.h"

#include <gtest/gtest.h>

#include "generation/world_test_support.h"

namespace {

using CountsAndZoneTest = GenerationTest;

TEST_F(CountsAndZoneTest, PopulationMultiplierFromCoinAndValue) {
  struct Case {
    std::uint16_t coin, value;
    int multiplier;
  };
  // The multiplier is five times the coin plus the value, so coin 1 and value 2 give 7 and the
  // range is 0 to 9. Population 0 takes both draws like other worlds.
  const Case cases[] = {{0, 0, 0}, {0, 4, 4}, {1, 0, 5}, {1, 4, 9}, {1, 2, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "coin " << c.coin << ", value " << c.value);
    world.population = 0;
    scriptDraws({c.coin, c.value});
    generatePopulationMultiplier();
    EXPECT_EQ(world.populationMultiplier, c.multiplier);
    EXPECT_EQ(randomScript.bounds, (std::vector<std::uint16_t>{2, 5}));
    expectScriptUsedUp();
  }
}

// A presence roll, then a count roll only past the presence threshold.
struct CountCase {
  int presence, second;  // second 0: no second roll
  int count;
};

TEST_F(CountsAndZoneTest, GasGiants) {
  // A presence of 5 or more brings the count roll. That roll gives 1 for 2 or 3, 2 for 4 or 5, 3
  // for 6 or 7, 4 from 8 to 10, and 5 for 11 or 12.
  const CountCase cases[] = {
      {2, 0, 0}, {4, 0, 0}, {5, 2, 1}, {5, 3, 1},   {5, 4, 2},   {6, 5, 2},
      {7, 6, 3}, {8, 7, 3}, {9, 8, 4}, {10, 10, 4}, {11, 11, 5}, {12, 12, 5},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "presence " << c.presence << ", second " << c.second);
    world.gasGiants = 9;  // overwritten in every world
    // Without a count roll the script holds two draws only, so the expected bounds drop from four
    // dice to two.
    scriptDraws(c.second == 0 ? rolls({c.presence}) : rolls({c.presence, c.second}));
    generateGasGiants();
    EXPECT_EQ(world.gasGiants, c.count);
    EXPECT_EQ(randomScript.bounds, dieBounds(c.second == 0 ? 2 : 4));
    expectScriptUsedUp();
  }
}

TEST_F(CountsAndZoneTest, PlanetoidBelts) {
  // Here the count roll needs a presence of 8 or more. It gives 1 up to 7, 2 from 8 to 11, and 3
  // for 12.
  const CountCase cases[] = {
      {2, 0, 0}, {7, 0, 0}, {8, 2, 1}, {8, 7, 1}, {9, 8, 2}, {8, 11, 2}, {12, 12, 3},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "presence " << c.presence << ", second " << c.second);
    world.planetoidBelts = 9;
    scriptDraws(c.second == 0 ? rolls({c.presence}) : rolls({c.presence, c.second}));
    generatePlanetoidBelts();
    EXPECT_EQ(world.planetoidBelts, c.count);
    EXPECT_EQ(randomScript.bounds, dieBounds(c.second == 0 ? 2 : 4));
    expectScriptUsedUp();
  }
}

TEST_F(CountsAndZoneTest, NoSecondGasGiantRollLeavesTheNextDrawsToTheBelts) {
  // Presence 4 ends the gas giants, so the belts get 8 and 12, which make 3. In the second script
  // presence 5 also takes the first 8, for 4 gas giants, and the belts again get 8 and 12.
  scriptDraws(rolls({4, 8, 12}));
  generateGasGiants();
  generatePlanetoidBelts();
  EXPECT_EQ(world.gasGiants, 0);
  EXPECT_EQ(world.planetoidBelts, 3);
  expectScriptUsedUp();

  scriptDraws(rolls({5, 8, 8, 12}));
  generateGasGiants();
  generatePlanetoidBelts();
  EXPECT_EQ(world.gasGiants, 4);
  EXPECT_EQ(world.planetoidBelts, 3);
  expectScriptUsedUp();
}

TEST_F(CountsAndZoneTest, TravelZoneRows) {
  struct Case {
    int government, lawLevel;
    char zone;
  };
  // The cases stand on both sides of each limit. The limits don't follow the sum of the two
  // numbers: 13 with 17 is A, while 14 with 16, also 30, is still G.
  const Case cases[] = {
      {0, 0, 'G'},   {0, 20, 'G'},  {9, 20, 'G'},  {10, 19, 'G'}, {10, 20, 'A'}, {11, 18, 'G'},
      {11, 19, 'A'}, {11, 20, 'A'}, {12, 17, 'G'}, {12, 18, 'A'}, {12, 20, 'A'}, {13, 16, 'G'},
      {13, 17, 'A'}, {13, 18, 'A'}, {13, 19, 'A'}, {13, 20, 'R'}, {14, 16, 'G'}, {14, 17, 'A'},
      {14, 18, 'A'}, {14, 19, 'R'}, {14, 20, 'R'}, {15, 15, 'G'}, {15, 16, 'A'}, {15, 17, 'A'},
      {15, 18, 'R'}, {15, 19, 'R'}, {15, 20, 'R'}, {15, 0, 'G'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "government " << c.government << ", law " << c.lawLevel);
    // The rule may leave the zone as it finds it, so without the reset an A or R from the case
    // before could show up in a G case.
    resetWorld();
    world.government = static_cast<std::int16_t>(c.government);
    world.lawLevel = static_cast<std::int16_t>(c.lawLevel);
    scriptDraws({});
    determineTravelZone();
    EXPECT_EQ(world.travelZone, c.zone);
    EXPECT_TRUE(randomScript.bounds.empty());
  }
}

TEST_F(CountsAndZoneTest, TravelZoneLeftAloneWhenNoRowMatches) {
  // A is set beforehand because a rule that wrote G by default would go unnoticed on a world
  // already at G.
  world.travelZone = 'A';
  world.government = 9;
  world.lawLevel = 14;
  determineTravelZone();
  EXPECT_EQ(world.travelZone, 'A');
}

}  // namespace
