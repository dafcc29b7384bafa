/*
 * Checks which trade codes classifyTrade raises for given characteristics. The tests write six
 * numbers into the shared world record, run the classifier and read the flags back, first as a
 * complete list of codes for a few worlds and then one code at a time around the limits of its
 * condition. Because the classifier adds flags without clearing old ones, the table tests reset
 * the record before each row.
 */
#include "generation/trade_classification.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/world_test_support.h"

namespace {

using TradeClassificationTest = GenerationTest;

// Plain ints in the order size, atmosphere, hydrographics, population, government, law level. The
// tables rely on this order, since their rows are positional.
struct Characteristics {
  int size, atmosphere, hydrographics, population, government, lawLevel;
};

// Writes all six fields because resetWorld leaves them as they were; one left out would carry over
// from the previous row.
void setCharacteristics(const Characteristics& c) {
  world.size = static_cast<std::int16_t>(c.size);
  world.atmosphere = static_cast<std::int16_t>(c.atmosphere);
  world.hydrographics = static_cast<std::int16_t>(c.hydrographics);
  world.population = static_cast<std::int16_t>(c.population);
  world.government = static_cast<std::int16_t>(c.government);
  world.lawLevel = static_cast<std::int16_t>(c.lawLevel);
}

// Builds the trace text that identifies the failing row, as the tables have no row names.
std::string describe(const Characteristics& c) {
  return "size " + std::to_string(c.size) + " atm " + std::to_string(c.atmosphere) + " hyd " +
         std::to_string(c.hydrographics) + " pop " + std::to_string(c.population) + " gov " +
         std::to_string(c.government) + " law " + std::to_string(c.lawLevel);
}

// Compares the complete list, so an extra code fails as surely as a missing one. For {7, 8, 6, 6,
// 8, 6}, atmosphere 8, hydrographics 6 and population 6 give Ag, population below 7 gives Ni, and
// atmosphere 8 with population 6 and government 8 gives Ri.
TEST_F(TradeClassificationTest, WholeWorlds) {
  struct Case {
    // The member named world is the row's input, not the global record that the classifier reads.
    Characteristics world;
    const char* codes;
  };
  // The row with no codes needs population 7: Ni holds up to 6 and Hi starts at 8, so any other
  // population earns at least one code.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, "As Ba Lo Ni Va"}, {{2, 2, 4, 7, 2, 0}, ""},
      {{2, 2, 0, 9, 5, 5}, "De Hi In Na Po"}, {{7, 8, 6, 6, 8, 6}, "Ag Ni Ri"},
      {{10, 15, 15, 8, 13, 18}, "Fl Hi"},     {{10, 12, 10, 3, 0, 0}, "Fl Lo Ni Wa"},
      {{3, 0, 3, 10, 12, 9}, "Hi Ic Na Va"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.world));
    resetWorld();
    setCharacteristics(c.world);
    classifyTrade();
    EXPECT_EQ(tradeCodesSet(), c.codes);
  }
}

// One code, a world near one of its limits, and whether the code applies there. Ag, for example,
// holds at atmosphere 8 and fails at 9. In and Ri accept separate atmosphere values rather than
// one range, so their rows also probe the gaps, such as 5, 6 and 8 for In.
struct BoundaryCase {
  TradeCode code;
  Characteristics world;
  bool holds;
};

// Each code at both sides of every bound of its condition.
const BoundaryCase kBoundaryCases[] = {
    {TradeCode::Ag, {5, 6, 6, 6, 5, 5}, true},   {TradeCode::Ag, {5, 4, 4, 5, 5, 5}, true},
    {TradeCode::Ag, {5, 8, 8, 7, 5, 5}, true},   {TradeCode::Ag, {5, 3, 6, 6, 5, 5}, false},
    {TradeCode::Ag, {5, 9, 6, 6, 5, 5}, false},  {TradeCode::Ag, {5, 6, 3, 6, 5, 5}, false},
    {TradeCode::Ag, {5, 6, 9, 6, 5, 5}, false},  {TradeCode::Ag, {5, 6, 6, 4, 5, 5}, false},
    {TradeCode::Ag, {5, 6, 6, 8, 5, 5}, false},

    {TradeCode::As, {0, 0, 0, 5, 5, 5}, true},   {TradeCode::As, {1, 0, 0, 5, 5, 5}, false},
    {TradeCode::As, {0, 1, 0, 5, 5, 5}, false},  {TradeCode::As, {0, 0, 1, 5, 5, 5}, false},

    {TradeCode::Ba, {5, 5, 5, 0, 0, 0}, true},   {TradeCode::Ba, {5, 5, 5, 1, 0, 0}, false},
    {TradeCode::Ba, {5, 5, 5, 0, 1, 0}, false},  {TradeCode::Ba, {5, 5, 5, 0, 0, 1}, false},

    {TradeCode::De, {5, 2, 0, 5, 5, 5}, true},   {TradeCode::De, {5, 15, 0, 5, 5, 5}, true},
    {TradeCode::De, {5, 1, 0, 5, 5, 5}, false},  {TradeCode::De, {5, 5, 1, 5, 5, 5}, false},

    {TradeCode::Fl, {10, 1, 0, 5, 5, 5}, true},  {TradeCode::Fl, {10, 15, 15, 5, 5, 5}, true},
    {TradeCode::Fl, {9, 15, 5, 5, 5, 5}, false}, {TradeCode::Fl, {10, 0, 5, 5, 5, 5}, false},

    {TradeCode::Hi, {5, 5, 5, 8, 5, 5}, true},   {TradeCode::Hi, {5, 5, 5, 10, 5, 5}, true},
    {TradeCode::Hi, {5, 5, 5, 7, 5, 5}, false},

    {TradeCode::Ic, {5, 0, 1, 5, 5, 5}, true},   {TradeCode::Ic, {5, 1, 15, 5, 5, 5}, true},
    {TradeCode::Ic, {5, 2, 1, 5, 5, 5}, false},  {TradeCode::Ic, {5, 1, 0, 5, 5, 5}, false},

    {TradeCode::In, {5, 2, 5, 9, 5, 5}, true},   {TradeCode::In, {5, 3, 5, 9, 5, 5}, true},
    {TradeCode::In, {5, 4, 5, 9, 5, 5}, true},   {TradeCode::In, {5, 7, 5, 9, 5, 5}, true},
    {TradeCode::In, {5, 9, 5, 10, 5, 5}, true},  {TradeCode::In, {5, 0, 5, 9, 5, 5}, false},
    {TradeCode::In, {5, 1, 5, 9, 5, 5}, false},  {TradeCode::In, {5, 5, 5, 9, 5, 5}, false},
    {TradeCode::In, {5, 6, 5, 9, 5, 5}, false},  {TradeCode::In, {5, 8, 5, 9, 5, 5}, false},
    {TradeCode::In, {5, 10, 5, 9, 5, 5}, false}, {TradeCode::In, {5, 2, 5, 8, 5, 5}, false},

    {TradeCode::Lo, {5, 5, 5, 0, 5, 5}, true},   {TradeCode::Lo, {5, 5, 5, 3, 5, 5}, true},
    {TradeCode::Lo, {5, 5, 5, 4, 5, 5}, false},

    {TradeCode::Na, {5, 3, 3, 6, 5, 5}, true},   {TradeCode::Na, {5, 0, 0, 10, 5, 5}, true},
    {TradeCode::Na, {5, 4, 3, 6, 5, 5}, false},  {TradeCode::Na, {5, 3, 4, 6, 5, 5}, false},
    {TradeCode::Na, {5, 3, 3, 5, 5, 5}, false},

    {TradeCode::Ni, {5, 5, 5, 0, 5, 5}, true},   {TradeCode::Ni, {5, 5, 5, 6, 5, 5}, true},
    {TradeCode::Ni, {5, 5, 5, 7, 5, 5}, false},

    {TradeCode::Po, {5, 2, 3, 5, 5, 5}, true},   {TradeCode::Po, {5, 5, 0, 5, 5, 5}, true},
    {TradeCode::Po, {5, 1, 0, 5, 5, 5}, false},  {TradeCode::Po, {5, 6, 0, 5, 5, 5}, false},
    {TradeCode::Po, {5, 3, 4, 5, 5, 5}, false},

    {TradeCode::Ri, {5, 6, 5, 6, 4, 5}, true},   {TradeCode::Ri, {5, 8, 5, 8, 9, 5}, true},
    {TradeCode::Ri, {5, 5, 5, 7, 6, 5}, false},  {TradeCode::Ri, {5, 7, 5, 7, 6, 5}, false},
    {TradeCode::Ri, {5, 9, 5, 7, 6, 5}, false},  {TradeCode::Ri, {5, 6, 5, 5, 6, 5}, false},
    {TradeCode::Ri, {5, 6, 5, 9, 6, 5}, false},  {TradeCode::Ri, {5, 8, 5, 7, 3, 5}, false},
    {TradeCode::Ri, {5, 8, 5, 7, 10, 5}, false},

    {TradeCode::Va, {5, 0, 5, 5, 5, 5}, true},   {TradeCode::Va, {5, 1, 5, 5, 5, 5}, false},

    {TradeCode::Wa, {5, 5, 10, 5, 5, 5}, true},  {TradeCode::Wa, {5, 5, 9, 5, 5, 5}, false},
    {TradeCode::Wa, {5, 5, 11, 5, 5, 5}, false}, {TradeCode::Wa, {5, 5, 15, 5, 5, 5}, false},
};

TEST_F(TradeClassificationTest, EachCodeAtItsBounds) {
  for (const BoundaryCase& c : kBoundaryCases) {
    // The conversion to std::string makes the left operand a string, so that + can append the
    // rest.
    SCOPED_TRACE(std::string(tradeCodeText(c.code)) + " with " + describe(c.world));
    resetWorld();
    setCharacteristics(c.world);
    classifyTrade();
    // Looks only at the row's own code, since others may apply as well: {0, 0, 0, 5, 5, 5} is
    // listed for As but also meets Ni and Va.
    EXPECT_EQ(world.trade(c.code), c.holds ? 1 : 0);
  }
}

TEST_F(TradeClassificationTest, OnlySetsFlagsAndDrawsNothing) {
  setCharacteristics({5, 5, 5, 7, 5, 5});  // no code holds
  // Wa needs hydrographics 10 and this world has 5, so a Wa flag seen afterwards can only be the
  // one set here, which shows that the classifier does not clear flags.
  world.trade(TradeCode::Wa) = 1;
  world.trade(TradeCode::Ag) = 1;
  // With an empty script and an empty list of bounds afterwards, the classifier is shown to ask
  // for no random number.
  scriptDraws({});
  classifyTrade();
  // The list comes out in enumeration order, not in the order the flags were set.
  EXPECT_EQ(tradeCodesSet(), "Ag Wa");
  EXPECT_TRUE(randomScript.bounds.empty());
}

}  // namespace
