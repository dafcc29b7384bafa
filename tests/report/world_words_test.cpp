/*
 * Pins down how numbers, profile digits and the words of answers turn into each other. The digit
 * test runs single digits and then a whole profile through both alphabets, the decimal test holds
 * the writer against the standard library, and the last test covers words read and written.
 */
#include "report/world_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(WorldWords, DigitsInBothAlphabets) {
  const struct {
    int value;
    char profile;
    char eHex;
  } cases[] = {{0, '0', '0'},  {9, '9', '9'},  {10, 'A', 'A'}, {17, 'H', 'H'},
               {18, 'I', 'J'}, {19, 'J', 'K'}, {20, 'L', 'L'}, {22, 'N', 'N'},
               {23, 'P', 'P'}, {33, 'Z', 'Z'}, {34, '?', '?'}, {-1, '?', '?'}};
  for (const auto& c : cases) {
    EXPECT_EQ(profileDigitOf(c.value), c.profile) << c.value;
    EXPECT_EQ(eHexDigit(c.value), c.eHex) << c.value;
    if (c.eHex != '?') {
      EXPECT_EQ(eHexValue(c.eHex), c.value);
    }
  }
  for (const char letter : {'I', 'O', 'i', 'a', '-', ' '})
    EXPECT_FALSE(eHexValue(letter)) << letter;
  const Uwp uwp{'B', {10, 15, 8, 9, 17, 18, 20}};
  EXPECT_EQ(std::string(uwpView(uwpText(uwp, DigitAlphabet::Profile))), "BAF89HI-L");
  EXPECT_EQ(std::string(uwpView(uwpText(uwp, DigitAlphabet::EHex))), "BAF89HJ-L");
}

TEST(WorldWords, DecimalsOfEveryLength) {
  std::uint64_t power = 1;
  for (int digits = 1; digits <= 20; ++digits) {
    // At each length these are the smallest number, its neighbour one digit shorter, one just
    // above, and the largest: for 100 they are 100, 99, 107 and 999.
    for (const std::uint64_t value : {power, power - 1, power + 7, power * 9 + power - 1}) {
      // Ten times 10^19 does not fit in 64 bits, so the last value wraps round to something
      // smaller and is left out.
      if (digits == 20 && value < power) continue;
      char text[24];
      const std::string written(text, putDecimal(text, value));
      EXPECT_EQ(written, std::to_string(value));
    }
    if (digits < 20) power *= 10;
  }
  std::uint64_t mixed = 0;
  for (int i = 0; i < 200000; ++i) {
    mixed = mixed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift runs from 0 to 63 bits, so short numbers turn up as well as long ones.
    for (const std::uint64_t value : {mixed, mixed >> (i % 64)}) {
      char text[24];
      ASSERT_EQ(std::string(text, putDecimal(text, value)), std::to_string(value));
    }
  }
  char text[24];
  EXPECT_EQ(std::string(text, putDecimal(text, 0)), "0");
  EXPECT_EQ(std::string(text, putDecimal(text, UINT64_MAX)), "18446744073709551615");
}

TEST(WorldWords, AnswersAndTheirWords) {
  EXPECT_EQ(natureFromWord("MATURE"), Mature);
  EXPECT_EQ(natureFromWord("4"), Cluster);
  EXPECT_FALSE(natureFromWord("0"));
  EXPECT_FALSE(natureFromWord("5"));
  // A roll is an accepted answer with the value zero, which differs from the empty result of a
  // refused word.
  EXPECT_EQ(starportFromWord("roll"), '\0');
  EXPECT_EQ(starportFromWord("x"), 'X');
  EXPECT_FALSE(starportFromWord("F"));
  EXPECT_EQ(densityFromWord("Sparse"), (Density{2, 6}));
  EXPECT_EQ(densityFromWord("0100"), (Density{100, 100}));
  EXPECT_FALSE(densityFromWord("101"));
  EXPECT_EQ(densityWords({2, 6}), "sparse (2 in 6)");
  EXPECT_EQ(densityWords({40, 100}), "40 %");
  EXPECT_EQ(profileBaseLetters(true, true, true), "AM");
  EXPECT_EQ(fieldBaseCodes(true, true), "NS");
  EXPECT_EQ(zoneCode('G'), "");
  EXPECT_EQ(zoneCode('R'), "R");
}

}  // namespace
