/*
 * Checks how hex indices map to four-digit hex numbers, and how a seed and a density decide which
 * hexes hold a world. A HexPresence carries its own state from one hex to the next, so a pattern
 * depends on asking in sequence from a fresh start. The last test also uses the global random
 * source, to show that this leaves it alone.
 */
#include "survey/hex_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "console/random_source.h"

namespace {

std::string numberOf(const HexGrid& grid, int index) {
  const auto number = hexNumber(hexAt(grid, index));
  return {number.begin(), number.end()};
}

TEST(HexGrid, HexesGoColumnFirst) {
  const HexGrid subsector = gridOf(SurveyMode::Subsector);
  ASSERT_EQ(subsector.hexCount(), 80);
  const HexGrid sector = gridOf(SurveyMode::Sector);
  ASSERT_EQ(sector.hexCount(), 1280);
  EXPECT_EQ(gridOf(SurveyMode::Worlds).hexCount(), 0);
  // A column has 10 hexes in a subsector and 40 in a sector. Sector index 409 is 10 * 40 + 9,
  // which is column 11, row 10: 1110. The cases hold references, so both grids are named objects
  // that outlive them.
  const struct {
    const HexGrid& grid;
    int index;
    const char* number;
  } cases[] = {
      {subsector, 0, "0101"},  {subsector, 1, "0102"},  {subsector, 9, "0110"},
      {subsector, 10, "0201"}, {subsector, 79, "0810"}, {sector, 39, "0140"},
      {sector, 40, "0201"},    {sector, 1279, "3240"},  {sector, 409, "1110"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberOf(c.grid, c.index), c.number) << c.index;
}

int worldsAmong(std::uint64_t seed, const Density& density, int hexes) {
  HexPresence presence = startHexPresence(seed, density);
  int worlds = 0;
  for (int i = 0; i < hexes; ++i) worlds += nextHexHoldsWorld(presence) ? 1 : 0;
  return worlds;
}

TEST(HexGrid, DensityIsTheChanceOfAWorld) {
  constexpr int kHexes = 60000;
  const struct {
    Density density;
    double chance;
  } cases[] = {
      {{1, 6}, 1.0 / 6}, {{2, 6}, 2.0 / 6}, {{3, 6}, 0.5},     {{4, 6}, 4.0 / 6},
      {{0, 100}, 0},     {{100, 100}, 1},   {{37, 100}, 0.37},
  };
  for (const auto& c : cases) {
    const double share = worldsAmong(99, c.density, kHexes) / static_cast<double>(kHexes);
    // At a chance of 0.5 the share of 60000 hexes has a standard deviation of about 0.002, so 0.01
    // is nearly five of them.
    EXPECT_NEAR(share, c.chance, 0.01) << c.density.chances << " in " << c.density.outOf;
  }
  // The tolerance above would let hundreds of wrong hexes pass, so the two ends are checked
  // exactly.
  EXPECT_EQ(worldsAmong(5, {0, 100}, kHexes), 0);
  EXPECT_EQ(worldsAmong(5, {100, 100}, kHexes), kHexes);
}

// Which hexes hold a world comes from the run's seed alone and leaves the
// worlds' random source as it was.
TEST(HexGrid, PresenceFollowsTheSeedAndDrawsNothingFromTheWorlds) {
  auto pattern = [](std::uint64_t seed) {
    HexPresence presence = startHexPresence(seed, Density{});
    std::string marks;
    for (int i = 0; i < 80; ++i) marks += nextHexHoldsWorld(presence) ? 'x' : '.';
    return marks;
  };
  seedRandom(42);
  const std::uint16_t undisturbed = randomBelow(60000);
  seedRandom(42);
  const std::string first = pattern(7);
  // Had pattern() drawn from the global source, this would be a later number of seed 42 and not
  // its first.
  EXPECT_EQ(randomBelow(60000), undisturbed);
  EXPECT_EQ(pattern(7), first);
  // This needs a default density between none and certain; at either end every seed would give the
  // same marks.
  EXPECT_NE(pattern(8), first);
}

}  // namespace
