/*
 * Runs the whole chain of world rules on one script and checks that each rule gets the draws meant
 * for it. The order of draws is six characteristic rolls, one die for the tech level, the base
 * rolls the starport allows, the two multiplier draws, then gas giants and belts. The starport
 * must be set before the call, since it decides how many base rolls are made. A rule that draws
 * too much or too little moves every later draw, which the bounds and the later numbers show.
 */
#include "generation/generate_world.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/world_test_support.h"

namespace {

using GenerateWorldTest = GenerationTest;

// The multiplier's two draws have bounds of their own, so they mark the place in the record
// between the base rolls and the gas giants.
std::vector<std::uint16_t> multiplierBounds() { return {2, 5}; }

TEST_F(GenerateWorldTest, FullWorldWithEverySecondRoll) {
  world.starport = 'B';
  // Size is 9 - 2 = 7, atmosphere 8 - 7 + 7 = 8, hydrographics 6 - 7 + 7 = 6, population 8 - 2 =
  // 6, government 9 - 7 + 6 = 8 and law level 5 - 7 + 8 = 6. Of the base rolls 8, 8 and 9, the
  // scout base's 8 fails.
  scriptDraws(join({rolls({9, 8, 6, 8, 9, 5}),
                    {face(4)},
                    rolls({8, 8, 9}),
                    {1, 2},
                    rolls({10, 9}),
                    rolls({12, 12})}));
  generateWorldRules();

  EXPECT_EQ(world.size, 7);
  EXPECT_EQ(world.atmosphere, 8);
  EXPECT_EQ(world.hydrographics, 6);
  EXPECT_EQ(world.population, 6);
  EXPECT_EQ(world.government, 8);
  EXPECT_EQ(world.lawLevel, 6);
  EXPECT_EQ(world.techLevel, 8);
  EXPECT_EQ(world.navalBase, 1);
  EXPECT_EQ(world.scoutBase, 0);
  EXPECT_EQ(world.nonMilitaryBase, 1);
  EXPECT_EQ(tradeCodesSet(), "Ag Ni Ri");
  EXPECT_EQ(profileDigits(), "7866868");
  EXPECT_EQ(world.populationMultiplier, 7);
  EXPECT_EQ(world.gasGiants, 4);
  EXPECT_EQ(world.planetoidBelts, 3);
  EXPECT_EQ(world.travelZone, 'G');
  EXPECT_EQ(randomScript.bounds, join({dieBounds(12), dieBounds(1), dieBounds(6),
                                       multiplierBounds(), dieBounds(4), dieBounds(4)}));
  expectScriptUsedUp();
}

TEST_F(GenerateWorldTest, RedZoneWorldWithNoSecondRolls) {
  world.starport = 'X';
  // The size roll 2 gives size 0, so both 9s are drawn and come to nothing. Government is 12 - 7 +
  // 10 = 15 and law level 12 - 7 + 15 = 20, which is zone R. Starport X takes no base rolls, and
  // presences 4 and 7 are each one short of a count roll.
  scriptDraws(join({rolls({2, 9, 9, 12, 12, 12}), {face(6)}, {0, 0}, rolls({4}), rolls({7})}));
  generateWorldRules();

  EXPECT_EQ(world.size, 0);
  EXPECT_EQ(world.atmosphere, 0);
  EXPECT_EQ(world.hydrographics, 0);
  EXPECT_EQ(world.population, 10);
  EXPECT_EQ(world.government, 15);
  EXPECT_EQ(world.lawLevel, 20);
  EXPECT_EQ(world.techLevel, 9);
  EXPECT_EQ(world.navalBase + world.scoutBase + world.nonMilitaryBase, 0);
  EXPECT_EQ(tradeCodesSet(), "As Hi Na Va");
  EXPECT_EQ(profileDigits(), "000AFL9");
  EXPECT_EQ(world.populationMultiplier, 0);
  EXPECT_EQ(world.gasGiants, 0);
  EXPECT_EQ(world.planetoidBelts, 0);
  EXPECT_EQ(world.travelZone, 'R');
  EXPECT_EQ(randomScript.bounds,
            join({dieBounds(12), dieBounds(1), multiplierBounds(), dieBounds(2), dieBounds(2)}));
  expectScriptUsedUp();
}

TEST_F(GenerateWorldTest, BaseRollsPerStarport) {
  struct Case {
    char starport;
    int baseRolls;
    int naval, scout, nonMilitary;
  };
  // Every base roll is a 12, which succeeds, so the flags show which rolls are made: C leaves out
  // the naval base, D keeps the scout base alone.
  const Case cases[] = {{'A', 3, 1, 1, 1}, {'B', 3, 1, 1, 1}, {'C', 2, 0, 1, 1},
                        {'D', 1, 0, 1, 0}, {'E', 0, 0, 0, 0}, {'X', 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "starport " << c.starport);
    resetWorld();
    // The starport has to follow the reset, and the reset keeps bases found at one starport from
    // counting for the next.
    world.starport = c.starport;
    std::vector<std::uint16_t> baseDraws;
    for (int i = 0; i < c.baseRolls; ++i) baseDraws = join({baseDraws, rolls({12})});
    // The multiplier only comes out as 8 if it takes the draws after the bases.
    scriptDraws(
        join({rolls({7, 7, 7, 7, 7, 7}), {face(3)}, baseDraws, {1, 3}, rolls({4}), rolls({7})}));
    generateWorldRules();
    EXPECT_EQ(world.navalBase, c.naval);
    EXPECT_EQ(world.scoutBase, c.scout);
    EXPECT_EQ(world.nonMilitaryBase, c.nonMilitary);
    EXPECT_EQ(world.populationMultiplier, 8);
    // Twelve dice for the characteristics, one for the tech level and two for each base roll: 19
    // for A, 15 for D, 13 for X.
    EXPECT_EQ(randomScript.bounds, join({dieBounds(13 + 2 * static_cast<std::size_t>(c.baseRolls)),
                                         multiplierBounds(), dieBounds(4)}));
    expectScriptUsedUp();
  }
}

}  // namespace
