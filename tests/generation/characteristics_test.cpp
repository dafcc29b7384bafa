/*
 * Checks the six characteristic rules against scripted two-dice rolls, so that each expected
 * number can be worked out by hand. The rules take no arguments: they read and write the shared
 * world, so a test sets the fields a rule builds on before calling it. runOnRoll tries one rule at
 * a time, while the last test calls all six in order on one script. Besides the results, the tests
 * compare the bounds asked of the random source, which shows how many dice were drawn.
 */
#include "generation/characteristics.h"

#include <gtest/gtest.h>

#include "generation/world_test_support.h"

namespace {

using CharacteristicsTest = GenerationTest;

// Runs one rule on one scripted roll; it must take exactly that roll.
template <typename Rule>
void runOnRoll(Rule rule, int total) {
  // The script has to stand before the rule draws, and setting it starts the record of bounds
  // anew. A rule that skips its roll or takes a second one therefore fails here, even when its
  // result is right.
  scriptDraws(rolls({total}));
  rule();
  EXPECT_EQ(randomScript.bounds, dieBounds(2));
  expectScriptUsedUp();
}

TEST_F(CharacteristicsTest, SizeAndPopulationAreTheRollLessTwo) {
  for (int total = 2; total <= 12; ++total) {
    SCOPED_TRACE(testing::Message() << "roll " << total);
    runOnRoll(generateSize, total);
    EXPECT_EQ(world.size, total - 2);
    runOnRoll(generatePopulation, total);
    EXPECT_EQ(world.population, total - 2);
  }
}

TEST_F(CharacteristicsTest, Atmosphere) {
  struct Case {
    int size, roll, atmosphere;
  };
  // From size 1 up the result is roll - 7 + size, held at 0 from below: size 4 gives 1 on a roll
  // of 4 and 0 on a roll of 3.
  const Case cases[] = {
      {0, 12, 0}, {0, 7, 0}, {0, 2, 0},              // size 0 has none, whatever the roll
      {1, 2, 0},  {1, 6, 0}, {1, 7, 1}, {1, 12, 6},  // below 0 raised to 0
      {4, 3, 0},  {4, 4, 1}, {6, 7, 6}, {5, 2, 0},  {10, 2, 5}, {10, 12, 15},  // not capped at 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", roll " << c.roll);
    world.size = static_cast<std::int16_t>(c.size);
    runOnRoll(generateAtmosphere, c.roll);
    EXPECT_EQ(world.atmosphere, c.atmosphere);
  }
}

TEST_F(CharacteristicsTest, Hydrographics) {
  struct Case {
    int size, atmosphere, roll, hydrographics;
  };
  // From size 2 up the result is roll - 7 + size plus the modifier, then held at 0. Size 5,
  // atmosphere 1 and roll 7 give 5, less 4, so 1.
  const Case cases[] = {
      {0, 0, 12, 0},    {1, 5, 12, 0},    {1, 10, 12, 0},   // size 0 or 1 has none
      {10, 5, 12, 15},  {10, 9, 12, 15},  {10, 2, 12, 15},  // atmosphere 2 to 9: no modifier
      {10, 15, 12, 11}, {10, 10, 12, 11},                   // atmosphere 10 and more: -4
      {10, 1, 12, 11},  {10, 0, 12, 11},                    // atmosphere 0 and 1: -4
      {2, 5, 12, 7},    {2, 5, 7, 2},     {2, 5, 4, 0},     // size 2 gives at most 7
      {5, 1, 7, 1},     {5, 1, 6, 0},     {5, 1, 2, 0},     // modifier applied before the bound
      {6, 3, 8, 7},     {6, 11, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "size " << c.size << ", atmosphere " << c.atmosphere << ", roll " << c.roll);
    world.size = static_cast<std::int16_t>(c.size);
    world.atmosphere = static_cast<std::int16_t>(c.atmosphere);
    runOnRoll(generateHydrographics, c.roll);
    EXPECT_EQ(world.hydrographics, c.hydrographics);
  }
}

TEST_F(CharacteristicsTest, GovernmentBuildsOnPopulationAndLawOnGovernment) {
  struct Case {
    int base, roll, result;
  };
  // Both rules give roll - 7 + base, held at 0 but not capped: base 6 with roll 2 is 1, base 15
  // with roll 12 is 20.
  const Case cases[] = {
      {0, 2, 0}, {0, 7, 0},  {0, 8, 1},    {0, 12, 5},  {5, 2, 0},
      {6, 2, 1}, {10, 2, 5}, {10, 12, 15}, {15, 2, 10}, {15, 12, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.base << ", roll " << c.roll);
    world.population = static_cast<std::int16_t>(c.base);
    runOnRoll(generateGovernment, c.roll);
    EXPECT_EQ(world.government, c.result);
    // Replaces the government just generated, so that the law level is tried on the same base.
    // Without this, base 10 with roll 12 would go in as 15 and give law level 20 instead of 15.
    world.government = static_cast<std::int16_t>(c.base);
    runOnRoll(generateLawLevel, c.roll);
    EXPECT_EQ(world.lawLevel, c.result);
  }
}

TEST_F(CharacteristicsTest, SixRollsInOrderWhateverTheSize) {
  // Size 0 still draws the atmosphere and hydrographics rolls, so population
  // takes the seventh and eighth draws.
  for (int sizeRoll : {2, 3, 12}) {
    SCOPED_TRACE(testing::Message() << "size roll " << sizeRoll);
    // The last three rolls give population 11 - 2 = 9, government 10 - 7 + 9 = 12 and law level 3
    // - 7 + 12 = 8, whatever the size roll is.
    scriptDraws(rolls({sizeRoll, 12, 12, 11, 10, 3}));
    generateSize();
    generateAtmosphere();
    generateHydrographics();
    generatePopulation();
    generateGovernment();
    generateLawLevel();
    EXPECT_EQ(world.size, sizeRoll - 2);
    EXPECT_EQ(world.population, 9);
    EXPECT_EQ(world.government, 12);
    EXPECT_EQ(world.lawLevel, 8);
    EXPECT_EQ(randomScript.bounds, dieBounds(12));
    expectScriptUsedUp();
  }
  // Left from the last pass, with size 10: the atmosphere is 12 - 7 + 10 = 15, which costs the
  // hydrographics 4, so 12 - 7 + 10 - 4 = 11.
  EXPECT_EQ(world.atmosphere, 15);
  EXPECT_EQ(world.hydrographics, 11);
}

}  // namespace
