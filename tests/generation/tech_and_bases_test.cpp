/*
 * Feeds scripted dice to the tech level and base rules and compares the world record they leave
 * behind. Both suites are table driven: a row sets the inputs, scriptDraws queues the draws, the
 * rule runs, and the result is checked together with the ranges asked of the random source. That
 * last check catches a rule that throws too many or too few dice even when its result happens to
 * be right.
 */
#include "generation/tech_and_bases.h"

#include <gtest/gtest.h>

#include "generation/world_test_support.h"

namespace {

using TechLevelTest = GenerationTest;
using BasesTest = GenerationTest;

// One row of inputs, the face of the single die, and the expected level. For size 0 and atmosphere
// 0 at starport D, the die's 3 gains 2 for the size and 1 for the shared size or atmosphere
// condition, giving 6.
struct TechCase {
  char starport;
  int size, atmosphere, hydrographics, population, government, die, techLevel;
};

// From D, size 5, atmosphere 5, hydrographics 5, population 0, government 1,
// which earn nothing, each case moves one group.
const TechCase kTechCases[] = {
    // starport
    {'D', 5, 5, 5, 0, 1, 3, 3},
    {'E', 5, 5, 5, 0, 1, 3, 3},
    {'A', 5, 5, 5, 0, 1, 3, 9},
    {'B', 5, 5, 5, 0, 1, 3, 7},
    {'C', 5, 5, 5, 0, 1, 3, 5},
    {'X', 5, 5, 5, 0, 1, 5, 1},
    {'X', 5, 5, 5, 0, 1, 3, 0},  // below 0 raised to 0
    // size, and size or atmosphere
    {'D', 0, 0, 0, 0, 1, 3, 6},
    {'D', 1, 0, 0, 0, 1, 3, 6},
    {'D', 2, 5, 5, 0, 1, 3, 5},
    {'D', 3, 5, 5, 0, 1, 3, 5},
    {'D', 4, 0, 5, 0, 1, 3, 4},
    {'D', 4, 9, 5, 0, 1, 3, 4},
    {'D', 4, 10, 5, 0, 1, 3, 5},
    {'D', 5, 0, 5, 0, 1, 3, 3},
    {'D', 5, 9, 5, 0, 1, 3, 3},
    {'D', 5, 10, 5, 0, 1, 3, 4},
    {'D', 10, 15, 5, 0, 1, 3, 4},
    // hydrographics
    {'D', 5, 5, 8, 0, 1, 3, 3},
    {'D', 5, 5, 9, 0, 1, 3, 4},
    {'D', 5, 5, 10, 0, 1, 3, 5},
    {'D', 5, 5, 11, 0, 1, 3, 3},
    {'D', 5, 5, 15, 0, 1, 3, 3},
    // population
    {'D', 5, 5, 5, 1, 1, 3, 4},
    {'D', 5, 5, 5, 5, 1, 3, 4},
    {'D', 5, 5, 5, 6, 1, 3, 3},
    {'D', 5, 5, 5, 8, 1, 3, 3},
    {'D', 5, 5, 5, 9, 1, 3, 5},
    {'D', 5, 5, 5, 10, 1, 3, 7},
    // government
    {'D', 5, 5, 5, 0, 0, 3, 4},
    {'D', 5, 5, 5, 0, 4, 3, 3},
    {'D', 5, 5, 5, 0, 5, 3, 4},
    {'D', 5, 5, 5, 0, 6, 3, 3},
    {'D', 5, 5, 5, 0, 12, 3, 3},
    {'D', 5, 5, 5, 0, 13, 3, 1},
    {'D', 5, 5, 5, 0, 14, 3, 3},
    // extremes
    {'X', 5, 9, 0, 8, 13, 1, 0},     // 1 - 4 - 2 = -5
    {'A', 0, 0, 0, 10, 5, 6, 20},    // 6 + 6 + 2 + 1 + 4 + 1
    {'A', 5, 10, 10, 10, 5, 6, 20},  // 6 + 6 + 1 + 2 + 4 + 1
    {'X', 0, 0, 0, 10, 5, 6, 10},
};

TEST_F(TechLevelTest, DiePlusModifierGroups) {
  for (const TechCase& c : kTechCases) {
    SCOPED_TRACE(testing::Message() << c.starport << " size " << c.size << " atm " << c.atmosphere
                                    << " hyd " << c.hydrographics << " pop " << c.population
                                    << " gov " << c.government << " die " << c.die);
    // All six inputs are overwritten on each pass, so no row inherits them from the row before.
    world.starport = c.starport;
    world.size = static_cast<std::int16_t>(c.size);
    world.atmosphere = static_cast<std::int16_t>(c.atmosphere);
    world.hydrographics = static_cast<std::int16_t>(c.hydrographics);
    world.population = static_cast<std::int16_t>(c.population);
    world.government = static_cast<std::int16_t>(c.government);
    // A known earlier throw, so that the check at the end can see whether the tech level roll
    // replaced its total.
    world.lastRoll = {2, 3, 5};
    scriptDraws({face(c.die)});
    generateTechLevel();
    EXPECT_EQ(world.techLevel, c.techLevel);
    // Exactly one request with a die's range is allowed on each pass.
    EXPECT_EQ(randomScript.bounds, dieBounds(1));
    expectScriptUsedUp();
    EXPECT_EQ(world.lastRoll.rollTotal, 5);  // one die, not two
  }
}

// Expected flags for a starport and its two-dice totals. A and B roll for naval, scout and
// non-military in that order, C for scout and non-military, D for scout alone, E and X not at all.
struct BaseCase {
  char starport;
  std::vector<int> rolls;  // in order; one per base roll the starport makes
  int naval, scout, nonMilitary;
};

const BaseCase kBaseCases[] = {
    // just below and at each threshold
    {'A', {7, 9, 9}, 0, 0, 0},
    {'A', {8, 10, 10}, 1, 1, 1},
    {'B', {7, 8, 8}, 0, 0, 0},
    {'B', {8, 9, 9}, 1, 1, 1},
    {'C', {7, 7}, 0, 0, 0},
    {'C', {8, 8}, 0, 1, 1},
    {'D', {6}, 0, 0, 0},
    {'D', {7}, 0, 1, 0},
    {'E', {}, 0, 0, 0},
    {'X', {}, 0, 0, 0},
    // each roll is made and goes to its own base
    {'A', {8, 10, 9}, 1, 1, 0},
    {'A', {12, 2, 12}, 1, 0, 1},
    {'A', {2, 12, 2}, 0, 1, 0},
    {'B', {2, 2, 12}, 0, 0, 1},
    {'B', {2, 12, 2}, 0, 1, 0},
    {'C', {12, 2}, 0, 1, 0},
    {'C', {2, 12}, 0, 0, 1},
    {'D', {12}, 0, 1, 0},
};

TEST_F(BasesTest, RollsAndThresholdsByStarport) {
  for (const BaseCase& c : kBaseCases) {
    // Rows for E and X have no rolls, and front() on an empty vector is undefined, hence the 0.
    SCOPED_TRACE(testing::Message() << "starport " << c.starport << ", first roll "
                                    << (c.rolls.empty() ? 0 : c.rolls.front()));
    // Needed between rows because a failed roll does not clear a flag: a base won in one row would
    // still be set in the next.
    resetWorld();
    world.starport = c.starport;
    std::vector<std::uint16_t> draws;
    // Each total becomes the draws of two dice, appended in order, so {8, 10, 10} queues six
    // draws.
    for (int total : c.rolls) draws = join({draws, rolls({total})});
    scriptDraws(draws);
    generateBases();
    EXPECT_EQ(world.navalBase, c.naval);
    EXPECT_EQ(world.scoutBase, c.scout);
    EXPECT_EQ(world.nonMilitaryBase, c.nonMilitary);
    EXPECT_EQ(randomScript.bounds, dieBounds(2 * c.rolls.size()));
    expectScriptUsedUp();
  }
}

// A total of 2 misses all three of starport A's thresholds, yet the flags stay 1. Generation
// therefore only ever raises a flag, and a caller has to reset the record before making a new
// world.
TEST_F(BasesTest, FailedRollsLeaveFlagsAsTheyWere) {
  world.starport = 'A';
  world.navalBase = 1;
  world.scoutBase = 1;
  world.nonMilitaryBase = 1;
  scriptDraws(rolls({2, 2, 2}));
  generateBases();
  EXPECT_EQ(world.navalBase, 1);
  EXPECT_EQ(world.scoutBase, 1);
  EXPECT_EQ(world.nonMilitaryBase, 1);
}

}  // namespace
