/*
 * Checks the one-character form of the world's numbers, first for single values and then for the
 * seven fields of a whole world. Encoding reads the numbers from the shared world and adds the
 * digits beside them, so later rules can still calculate with the numbers.
 */
#include "generation/profile_digits.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/world_test_support.h"

namespace {

using ProfileDigitsTest = GenerationTest;

// The suite name differs from the fixture's by one letter because GoogleTest does not allow TEST
// and TEST_F in one suite. K is passed over: J is 19 and L is 20.
TEST(ProfileDigitTest, DigitsThenLettersAndLForTwenty) {
  const std::string expected = "0123456789ABCDEFGHIJL";
  for (int value = 0; value <= 20; ++value) {
    EXPECT_EQ(profileDigit(value), expected[static_cast<std::size_t>(value)]) << value;
  }
  // Values just outside 0 to 20 give a question mark at either end.
  EXPECT_EQ(profileDigit(-1), '?');
  EXPECT_EQ(profileDigit(21), '?');
}

TEST_F(ProfileDigitsTest, EachFieldFromItsOwnNumberWhichIsKept) {
  struct Case {
    int size, atmosphere, hydrographics, population, government, lawLevel, techLevel;
    const char* digits;
  };
  // The first row has seven different values, so two swapped fields would show. The others reach
  // the letters: 10, 15, 14, 10, 13, 20, 19 become AFEADLJ.
  const Case cases[] = {
      {1, 2, 3, 4, 5, 6, 7, "1234567"},
      {0, 0, 0, 0, 0, 0, 0, "0000000"},
      {10, 15, 14, 10, 13, 20, 19, "AFEADLJ"},
      {9, 11, 15, 9, 15, 18, 20, "9BF9FIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    world.size = static_cast<std::int16_t>(c.size);
    world.atmosphere = static_cast<std::int16_t>(c.atmosphere);
    world.hydrographics = static_cast<std::int16_t>(c.hydrographics);
    world.population = static_cast<std::int16_t>(c.population);
    world.government = static_cast<std::int16_t>(c.government);
    world.lawLevel = static_cast<std::int16_t>(c.lawLevel);
    world.techLevel = static_cast<std::int16_t>(c.techLevel);
    encodeProfileDigits();
    EXPECT_EQ(profileDigits(), c.digits);
    // The numbers must come through the encoding unchanged; a field overwritten by its character
    // would hold 65 for A instead of 10.
    EXPECT_EQ(world.size, c.size);
    EXPECT_EQ(world.atmosphere, c.atmosphere);
    EXPECT_EQ(world.hydrographics, c.hydrographics);
    EXPECT_EQ(world.population, c.population);
    EXPECT_EQ(world.government, c.government);
    EXPECT_EQ(world.lawLevel, c.lawLevel);
    EXPECT_EQ(world.techLevel, c.techLevel);
  }
}

}  // namespace
