#include "console/random_source.h"
#include "console/random_script.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>

namespace {

TEST(RandomBelow, StaysInRangeAndGivesZeroForZeroAndOne) {
  seedRandom(12345);
  for (const std::uint16_t n : {std::uint16_t{0}, std::uint16_t{1}}) EXPECT_EQ(randomBelow(n), 0);
  for (const std::uint16_t n : {std::uint16_t{2}, std::uint16_t{6}, std::uint16_t{65535}}) {
    for (int i = 0; i < 10000; ++i) ASSERT_LT(randomBelow(n), n);
  }
}

TEST(RandomBelow, EveryCallAdvancesTheGenerator) {
  // Whatever the bound, a call moves the sequence on by one draw.
  for (const std::uint16_t skipped : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{6}}) {
    seedRandom(99);
    const std::uint16_t first = randomBelow(60000);
    seedRandom(99);
    (void)randomBelow(skipped);
    const std::uint16_t second = randomBelow(60000);
    seedRandom(99);
    (void)randomBelow(60000);
    EXPECT_EQ(second, randomBelow(60000)) << "bound " << skipped;
    EXPECT_NE(first, second) << "bound " << skipped;
  }
}

TEST(RandomBelow, IsUniform) {
  const auto seed = static_cast<std::uint64_t>(std::time(nullptr));
  seedRandom(seed);
  // Six and five, the bounds the dice use, and one that a modulo would bias.
  for (const std::uint16_t n :
       {std::uint16_t{2}, std::uint16_t{5}, std::uint16_t{6}, std::uint16_t{43691}}) {
    const int draws = 6000000;
    std::vector<long> counts(n, 0);
    for (int i = 0; i < draws; ++i) ++counts[randomBelow(n)];
    double chiSquare = 0;
    const double expected = static_cast<double>(draws) / n;
    for (const long c : counts) {
      const double difference = static_cast<double>(c) - expected;
      chiSquare += difference * difference / expected;
    }
    // Wilson-Hilferty bound for p = 1e-9 with n - 1 degrees of freedom.
    const double k = n - 1;
    const double z = 6.0;
    const double bound = k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
    EXPECT_LT(chiSquare, bound) << "n " << n << " seed " << seed;
    if (n == 43691) {
      // A modulo of a 16-bit draw would give the low third twice as often.
      long low = 0;
      for (int v = 0; v < 21845; ++v) low += counts[v];
      EXPECT_NEAR(static_cast<double>(low) / draws, 21845.0 / 43691.0, 0.002) << "seed " << seed;
    }
  }
}

TEST(SeedRandomFromClock, TwoSeedingsNeverShareASeed) {
  seedRandomFromClock();
  std::uint64_t previous = lastRandomSeed();
  for (int i = 0; i < 1000; ++i) {
    seedRandomFromClock();
    EXPECT_NE(lastRandomSeed(), previous);
    previous = lastRandomSeed();
  }
}

TEST(ScriptedDraws, GiveTheQueueAndLogTheBounds) {
  scriptDraws({3, 1});
  EXPECT_EQ(randomBelow(6), 3);
  EXPECT_EQ(randomBelow(2), 1);
  EXPECT_FALSE(randomScript.overrun);
  EXPECT_EQ(randomBelow(5), 0);
  EXPECT_TRUE(randomScript.overrun);
  EXPECT_EQ(randomScript.bounds, (std::vector<std::uint16_t>{6, 2, 5}));
  stopScriptedDraws();
}

}  // namespace
