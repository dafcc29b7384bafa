/*
 * Pins down the hex grid by tables of known cases and by sweeps over the sector's 1280 hexes. An
 * index into an area becomes a hex and the hex its four-digit number; the first tests follow that
 * path, and the later ones use it to reach their hexes. Whether a hex holds a world is tested as a
 * function of seed, density and hex alone, so the fixed seeds give the same counts on each run.
 */
#include "sector/hex_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "console/random_source.h"

namespace {

// The digits come without a terminating zero, so the string takes both ends of the range.
std::string numberOf(const HexArea& area, int index) {
  const auto number = hexNumber(hexAt(area, index));
  return {number.begin(), number.end()};
}

TEST(HexGrid, HexesGoColumnFirstInTheSectorAndEachSubsector) {
  const HexArea a = subsectorArea(0);
  const HexArea c = subsectorArea(2);
  const HexArea p = subsectorArea(15);
  const HexArea sector = sectorArea();
  ASSERT_EQ(a.hexCount(), 80);
  ASSERT_EQ(sector.hexCount(), 1280);
  // A subsector is 8 columns by 10 rows, the sector 32 by 40. Index 10 thus opens column 2 in
  // subsector 0, but index 40 does in the sector; sector index 409 is 10 full columns and 9 rows
  // on, hence 1110. The areas are held by reference, so they have to be locals that outlive the
  // table.
  const struct {
    const HexArea& area;
    int index;
    const char* number;
  } cases[] = {
      {a, 0, "0101"},        {a, 1, "0102"},       {a, 9, "0110"},       {a, 10, "0201"},
      {a, 79, "0810"},       {c, 0, "1701"},       {c, 79, "2410"},      {p, 0, "2531"},
      {p, 79, "3240"},       {sector, 39, "0140"}, {sector, 40, "0201"}, {sector, 1279, "3240"},
      {sector, 409, "1110"},
  };
  for (const auto& row : cases) EXPECT_EQ(numberOf(row.area, row.index), row.number) << row.index;
  for (int s = 0; s < kSubsectorCount; ++s) {
    const HexArea area = subsectorArea(s);
    for (int i = 0; i < area.hexCount(); ++i) {
      const Hex hex = hexAt(area, i);
      // As each hex of area s gives back s, no two subsectors share a hex.
      ASSERT_EQ(subsectorOf(hex), s) << numberOf(area, i);
      ASSERT_TRUE(area.holds(hex));
      ASSERT_EQ(hexAt(sector, sectorIndex(hex)), hex);
    }
  }
}

TEST(HexGrid, NumbersReadBackOnlyInsideTheSector) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {{"0101", true},   {"3240", true},  {"1710", true},  {"0001", false},
               {"0100", false},  {"3301", false}, {"0141", false}, {"101", false},
               {"01010", false}, {"01a1", false}, {"", false}};
  for (const auto& c : cases) {
    const auto hex = hexFromNumber(c.text);
    EXPECT_EQ(hex.has_value(), c.valid) << c.text;
    if (hex) {
      EXPECT_EQ(std::string(hexNumber(*hex).data(), 4), c.text);
    }
  }
}

// Even columns stand half a hex lower: 0201 touches 0101 and 0102.
TEST(HexGrid, DistanceInParsecs) {
  // Each column crossed covers half a row for nothing. From 0101 to 0504, 4 columns cover 2 of the
  // 3 rows: 4 + 1 = 5. To 3240, 31 columns cover 15 of the 39 rows: 31 + 24 = 55.
  const struct {
    const char* from;
    const char* to;
    int parsecs;
  } cases[] = {
      {"0101", "0101", 0}, {"0101", "0201", 1}, {"0102", "0201", 1}, {"0101", "0202", 2},
      {"0201", "0301", 1}, {"0201", "0302", 1}, {"0202", "0301", 2}, {"0101", "0105", 4},
      {"0101", "0501", 4}, {"0101", "0503", 4}, {"0101", "0504", 5}, {"0101", "3240", 55},
  };
  for (const auto& c : cases) {
    const Hex from = *hexFromNumber(c.from);
    const Hex to = *hexFromNumber(c.to);
    EXPECT_EQ(hexDistance(from, to), c.parsecs) << c.from << " " << c.to;
    EXPECT_EQ(hexDistance(to, from), c.parsecs) << c.to << " " << c.from;
  }
}

int worldsAmong(std::uint64_t seed, const Density& density) {
  int worlds = 0;
  // Fifty neighbouring seeds over 1280 hexes make 64000 draws.
  for (std::uint64_t run = 0; run < 50; ++run) {
    for (int i = 0; i < kSectorHexes; ++i) {
      worlds += hexHoldsWorld(seed + run, density, hexAt(sectorArea(), i)) ? 1 : 0;
    }
  }
  return worlds;
}

TEST(HexGrid, DensityIsTheChanceOfAWorld) {
  constexpr int kHexes = 50 * kSectorHexes;
  const struct {
    Density density;
    double chance;
  } cases[] = {
      {{1, 6}, 1.0 / 6}, {{2, 6}, 2.0 / 6}, {{3, 6}, 0.5},     {{4, 6}, 4.0 / 6},
      {{0, 100}, 0},     {{100, 100}, 1},   {{37, 100}, 0.37},
  };
  for (const auto& c : cases) {
    const double share = worldsAmong(99, c.density) / static_cast<double>(kHexes);
    // At a chance of one half the standard deviation of the share is about 0.002, so 0.01 leaves
    // some five of them.
    EXPECT_NEAR(share, c.chance, 0.01) << c.density.chances << " in " << c.density.outOf;
  }
  EXPECT_EQ(worldsAmong(5, {0, 100}), 0);
  EXPECT_EQ(worldsAmong(5, {100, 100}), kHexes);
}

// A denser density keeps every world of a sparser one: rift within sparse
// within 40 % within standard within dense, hex by hex.
TEST(HexGrid, DenserDensitiesKeepTheSparserOnesWorlds) {
  const Density ascending[] = {{0, 100}, {1, 6}, {2, 6}, {40, 100}, {3, 6}, {4, 6}, {100, 100}};
  for (std::uint64_t seed : {1ULL, 2ULL, 77ULL}) {
    for (int i = 0; i < kSectorHexes; ++i) {
      const Hex hex = hexAt(sectorArea(), i);
      bool before = false;
      for (const Density& density : ascending) {
        const bool holds = hexHoldsWorld(seed, density, hex);
        // Fails just where the sparser density before had a world and this one has none; the list
        // must therefore stay in ascending order of chance.
        ASSERT_TRUE(holds || !before) << seed << " " << i;
        before = holds;
      }
    }
  }
}

// Presence and seeds come from the run's seed and the hex alone, apart from
// each other, and leave the worlds' random source as it was.
TEST(HexGrid, PresenceAndSeedsAreTheHexsOwn) {
  seedRandom(42);
  const std::uint16_t undisturbed = randomBelow(60000);
  // Seeding again rewinds the source: had the 80 calls below drawn from it, the next number would
  // no longer be the first.
  seedRandom(42);
  std::string marks;
  for (int i = 0; i < 80; ++i)
    marks += hexHoldsWorld(7, {}, hexAt(subsectorArea(0), i)) ? 'x' : '.';
  EXPECT_EQ(randomBelow(60000), undisturbed);
  std::string other;
  for (int i = 0; i < 80; ++i)
    other += hexHoldsWorld(8, {}, hexAt(subsectorArea(0), i)) ? 'x' : '.';
  EXPECT_NE(marks, other);
  const Hex hex{3, 4};
  EXPECT_EQ(hexWorldSeed(7, hex), hexWorldSeed(7, Hex{3, 4}));
  // Column and row swapped must give another seed, which a plain sum of the two would not.
  EXPECT_NE(hexWorldSeed(7, hex), hexWorldSeed(7, Hex{4, 3}));
  EXPECT_NE(hexWorldSeed(7, hex), hexWorldSeed(8, hex));
}

}  // namespace
