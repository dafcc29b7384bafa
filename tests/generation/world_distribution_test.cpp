// Many worlds from the real random source against the exact distributions of
// the dice, worked out here by enumerating every outcome of the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/random_source.h"
#include "generation/generate_world.h"
#include "generation/world_record.h"

namespace {

// About 333,000 of these fall to each starport, and that smaller sample is what the tech level and
// base fits work with.
constexpr std::int64_t kWorlds = 2'000'000;

// Values are counted in cells 0 to 62; anything else lands in the last cell,
// which no rule can reach.
constexpr int kCells = 64;
constexpr int kOutside = kCells - 1;
using Counts = std::array<std::int64_t, kCells>;
using Distribution = std::array<double, kCells>;

// Maps a value to its array index. Both -1 and 63 go to cell 63, so a stray value is still counted
// and cannot index past the array.
int cell(int value) { return value >= 0 && value < kOutside ? value : kOutside; }

// This order is the starport index used by the tech, base and modifier arrays below, so all of
// them have to change together.
constexpr std::array<char, 6> kStarports = {'A', 'B', 'C', 'D', 'E', 'X'};
constexpr int kZoneG = 0, kZoneA = 1, kZoneR = 2;

// An unexpected letter lands in the cell with probability zero, where a single occurrence fails
// the fit.
int zoneCell(char zone) {
  switch (zone) {
    case 'G': return kZoneG;
    case 'A': return kZoneA;
    case 'R': return kZoneR;
    default: return kOutside;
  }
}

// ---------------------------------------------------------------------------
// Exact distributions.

// Ways to throw each total with two dice, out of 36.
std::array<std::uint64_t, 13> twoDiceWays() {
  // Indexed by the total itself, so entries 0 and 1 stay zero. Entry 7 ends up as 6 and entry 12
  // as 1.
  std::array<std::uint64_t, 13> ways{};
  for (int a = 1; a <= 6; ++a)
    for (int b = 1; b <= 6; ++b) ++ways[static_cast<std::size_t>(a + b)];
  return ways;
}

// Chance that two dice total strictly more than the threshold. Above 7 there are 5 + 4 + 3 + 2 + 1
// = 15 ways, so 15/36.
double twoDiceAbove(int threshold) {
  const auto ways = twoDiceWays();
  std::uint64_t count = 0;
  for (int t = threshold + 1; t <= 12; ++t) count += ways[static_cast<std::size_t>(t)];
  return static_cast<double>(count) / 36.0;
}

// Both ends are included.
bool within(int v, int low, int high) { return low <= v && v <= high; }
bool oneOf(int v, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// Probabilities that the simulated counts are held against. The tech and base entries are
// conditional on their starport, so each of those six distributions sums to 1 by itself. The trade
// entries are separate chances of codes that can occur together, so their sum means nothing.
struct Exact {
  Distribution size{}, atmosphere{}, hydrographics{}, population{}, government{}, lawLevel{};
  std::array<Distribution, 6> tech{};   // by starport
  std::array<Distribution, 6> bases{};  // by starport; naval 1 + scout 2 + non-military 4
  Distribution multiplier{}, gasGiants{}, belts{}, zone{};
  std::array<double, kTradeCodeCount> trade{};
};

// Tech level modifiers from everything but the starport, as lookup tables.
int techModifier(int size, int atm, int hyd, int pop, int gov) {
  // The tables are indexed without checks, so size and population must lie in 0 to 10,
  // hydrographics and government in 0 to 15. The dice rules keep to that: the largest government
  // is 12 - 7 + 10 = 15.
  static constexpr int bySize[11] = {2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  static constexpr int byHyd[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0};
  static constexpr int byPop[11] = {0, 1, 1, 1, 1, 1, 0, 0, 0, 2, 4};
  static constexpr int byGov[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, -2, 0, 0};
  // Small size and dense atmosphere share one point, even when both hold. Size 0, atmosphere 0,
  // hydrographics 0, population 10 and government 5 give 2 + 1 + 0 + 4 + 1 = 8.
  return bySize[size] + ((size <= 3 || atm >= 10) ? 1 : 0) + byHyd[hyd] + byPop[pop] + byGov[gov];
}

// Finds the row whose government matches and whose law range, ends included, contains the level;
// no match means 'G'. Government 13 gives 'A' at law 19 and 'R' at law 20.
char zoneFor(int gov, int law) {
  struct Row {
    int gov, lawFrom, lawTo;
    char zone;
  };
  // 99 stands for no upper limit, as law level cannot pass 15 + 5 = 20. Ranges for the same
  // government do not overlap, so the order of the rows does not matter.
  static constexpr Row rows[] = {{10, 20, 20, 'A'}, {11, 19, 99, 'A'}, {12, 18, 99, 'A'},
                                 {13, 17, 19, 'A'}, {13, 20, 20, 'R'}, {14, 17, 18, 'A'},
                                 {14, 19, 99, 'R'}, {15, 16, 17, 'A'}, {15, 18, 99, 'R'}};
  for (const Row& row : rows)
    if (gov == row.gov && within(law, row.lawFrom, row.lawTo)) return row.zone;
  return 'G';
}

std::array<bool, kTradeCodeCount> tradeCodesFor(int siz, int atm, int hyd, int pop, int gov,
                                                int law) {
  // The entries must follow the order of kAllTradeCodes, because results are matched by index.
  // Leaving out the last one would still compile, with false in its place.
  return {
      within(atm, 4, 8) && within(hyd, 4, 8) && within(pop, 5, 7),   // Ag
      siz == 0 && atm == 0 && hyd == 0,                              // As
      pop == 0 && gov == 0 && law == 0,                              // Ba
      atm > 1 && hyd == 0,                                           // De
      siz > 9 && atm > 0,                                            // Fl
      pop > 7,                                                       // Hi
      atm < 2 && hyd > 0,                                            // Ic
      pop > 8 && oneOf(atm, {2, 3, 4, 7, 9}),                        // In
      pop < 4,                                                       // Lo
      atm < 4 && hyd < 4 && pop > 5,                                 // Na
      pop < 7,                                                       // Ni
      within(atm, 2, 5) && hyd < 4,                                  // Po
      oneOf(atm, {6, 8}) && within(pop, 6, 8) && within(gov, 4, 9),  // Ri
      atm == 0,                                                      // Va
      hyd == 10,                                                     // Wa
  };
}

// Walks all 11^6 combinations of two-dice totals, adds each one's number of ways to the cells it
// leads to, and divides by 36^6 at the end. The characteristics depend on one another, so their
// joint outcomes have to be followed rather than multiplying separate probabilities.
Exact computeExact() {
  const auto ways = twoDiceWays();
  // Integer counts keep the sums exact. They reach 36^6 = 2,176,782,336, more than a signed 32-bit
  // integer can hold.
  std::array<std::array<std::uint64_t, kCells>, 7> marginal{};  // six characteristics, zone
  std::array<std::uint64_t, kTradeCodeCount> trade{};
  // Shifts the modifier so that negative values can be an index: -2 is stored at 6 and the
  // largest, 8, at 16.
  constexpr int kModifierOffset = 8;
  std::array<std::uint64_t, 32> modifier{};

  // Every combination of the six characteristic rolls, weighted by its ways.
  for (int t1 = 2; t1 <= 12; ++t1) {
    const int siz = t1 - 2;
    for (int t2 = 2; t2 <= 12; ++t2) {
      // Size 0 ignores this throw, but the loop still runs over it so that such worlds keep their
      // full weight. Otherwise a negative result is raised to 0: size 3 with a throw of 2 gives
      // -2, hence 0.
      const int atm = siz == 0 ? 0 : std::max(0, t2 - 7 + siz);
      for (int t3 = 2; t3 <= 12; ++t3) {
        // Thin and dense atmospheres both cost 4. With size 6, atmosphere 10 and a throw of 7,
        // hydrographics is 7 - 7 + 6 - 4 = 2.
        const int hydMod = (atm <= 1 || atm >= 10) ? 4 : 0;
        const int hyd = siz <= 1 ? 0 : std::max(0, t3 - 7 + siz - hydMod);
        const std::uint64_t w3 = ways[t1] * ways[t2] * ways[t3];
        for (int t4 = 2; t4 <= 12; ++t4) {
          const int pop = t4 - 2;
          for (int t5 = 2; t5 <= 12; ++t5) {
            const int gov = std::max(0, t5 - 7 + pop);
            const std::uint64_t w5 = w3 * ways[t4] * ways[t5];
            for (int t6 = 2; t6 <= 12; ++t6) {
              const int law = std::max(0, t6 - 7 + gov);
              const std::uint64_t w = w5 * ways[t6];
              // The order must match the characteristics pointers further down, which copy these
              // rows out by index.
              const int values[7] = {siz, atm, hyd, pop, gov, law, zoneCell(zoneFor(gov, law))};
              for (int i = 0; i < 7; ++i) marginal[i][cell(values[i])] += w;
              const auto codes = tradeCodesFor(siz, atm, hyd, pop, gov, law);
              for (int i = 0; i < kTradeCodeCount; ++i)
                if (codes[i]) trade[i] += w;
              modifier[techModifier(siz, atm, hyd, pop, gov) + kModifierOffset] += w;
            }
          }
        }
      }
    }
  }

  // Starting with a double keeps the product out of int arithmetic, where it would overflow.
  constexpr double kAllRolls = 36.0 * 36 * 36 * 36 * 36 * 36;
  Exact exact;
  Distribution* characteristics[7] = {&exact.size,       &exact.atmosphere, &exact.hydrographics,
                                      &exact.population, &exact.government, &exact.lawLevel,
                                      &exact.zone};
  for (int i = 0; i < 7; ++i)
    for (int v = 0; v < kCells; ++v)
      (*characteristics[i])[v] = static_cast<double>(marginal[i][v]) / kAllRolls;
  for (int i = 0; i < kTradeCodeCount; ++i)
    exact.trade[i] = static_cast<double>(trade[i]) / kAllRolls;

  static constexpr int starportModifier[6] = {6, 4, 2, 0, 0, -4};  // A B C D E X
  for (int s = 0; s < 6; ++s)
    for (int die = 1; die <= 6; ++die)
      for (int m = 0; m < static_cast<int>(modifier.size()); ++m) {
        // The floor is applied after everything is added, so several sums can share level 0. At X,
        // a die of 1 with modifier -2 gives 1 - 4 - 2 = -5, counted as 0.
        const int level = std::max(0, die + starportModifier[s] + m - kModifierOffset);
        exact.tech[s][cell(level)] += static_cast<double>(modifier[m]) / kAllRolls / 6.0;
      }

  // Base rolls by starport: the flag bit and the total it must beat.
  struct BaseRoll {
    int bit, above;
  };
  // Starport A, for example, gets a scout base on more than 9, which is 6/36. E and X have empty
  // lists because they make no base roll.
  const std::vector<BaseRoll> baseRolls[6] = {
      {{1, 7}, {2, 9}, {4, 9}}, {{1, 7}, {2, 8}, {4, 8}}, {{2, 7}, {4, 7}}, {{2, 6}}, {}, {}};
  for (int s = 0; s < 6; ++s) {
    const auto& rolls = baseRolls[s];
    // Each bit of outcome says whether one roll succeeds, so the loop covers every mix of success
    // and failure. With no rolls there is one pass with probability 1 and no flags.
    for (unsigned outcome = 0; outcome < (1u << rolls.size()); ++outcome) {
      double p = 1.0;
      int flags = 0;
      for (std::size_t r = 0; r < rolls.size(); ++r) {
        const double success = twoDiceAbove(rolls[r].above);
        if (outcome & (1u << r)) {
          p *= success;
          flags |= rolls[r].bit;
        } else {
          p *= 1.0 - success;
        }
      }
      exact.bases[s][flags] += p;
    }
  }

  // A two-way choice of 0 or 5 plus a value from 0 to 4 makes each of 0 to 9 equally likely.
  for (int coin = 0; coin < 2; ++coin)
    for (int value = 0; value < 5; ++value) exact.multiplier[5 * coin + value] += 1.0 / 10.0;

  // Indexed by the total of the second throw; entries 0 and 1 only fill the positions that two
  // dice cannot reach.
  static constexpr int gasGiantsBySecondRoll[13] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5};
  static constexpr int beltsBySecondRoll[13] = {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3};
  for (int first = 2; first <= 12; ++first) {
    const double pFirst = static_cast<double>(ways[first]) / 36.0;
    for (int second = 2; second <= 12; ++second) {
      const double p = pFirst * static_cast<double>(ways[second]) / 36.0;
      // The first throw decides whether there are any. No gas giants has chance 6/36 and no belts
      // 21/36, since a second throw that counts gives at least 1 of either.
      exact.gasGiants[first <= 4 ? 0 : gasGiantsBySecondRoll[second]] += p;
      exact.belts[first <= 7 ? 0 : beltsBySecondRoll[second]] += p;
    }
  }
  return exact;
}

// ---------------------------------------------------------------------------
// Goodness of fit.

// Upper 1e-8 point of the standard normal.
constexpr double kNormalQuantile = 5.612;

// Wilson-Hilferty approximation of the chi-square quantile with `dof`
// degrees of freedom at the tail probability of kNormalQuantile. Checked
// against the exact chi-square tail for 1 to 30 degrees of freedom: the true
// tail beyond this point lies between 2e-10 and 7e-9, so it errs on the
// loose side. With fewer than 40 fits per run, a correct program fails less
// than once in 2.5 million runs.
double chiSquareBound(int dof) {
  // dof must be at least 1, or the next line divides by zero. For 1 degree of freedom the bound
  // comes to about 40.1.
  const double k = dof;
  const double h = 2.0 / (9.0 * k);
  return k * std::pow(1.0 - h + kNormalQuantile * std::sqrt(h), 3.0);
}

// Adjacent cells are pooled to an expected count of at least this. Far more
// than the usual 5: at 1e-8 the chi-square tail only holds for cells whose
// Poisson skew is small.
constexpr double kMinExpected = 200.0;

// Pearson chi-square test of counts against probabilities, where n must be the number of worlds
// behind the counts. Impossible values are judged separately and exactly, because dividing by an
// expected count of zero has no meaning.
void expectFits(const std::string& what, const Counts& observed, const Distribution& exact,
                std::int64_t n) {
  std::vector<double> expected, seen;
  double pendingExpected = 0, pendingSeen = 0;
  for (int v = 0; v < kCells; ++v) {
    // Comparing with exactly 0.0 works because cells the enumeration never reaches are never added
    // to. One hit there fails, however large the sample.
    if (exact[v] == 0.0) {
      EXPECT_EQ(observed[v], 0) << what << ": value " << (v == kOutside ? -1 : v)
                                << " cannot come from the dice";
      continue;
    }
    pendingExpected += exact[v] * static_cast<double>(n);
    pendingSeen += static_cast<double>(observed[v]);
    // Expected counts of 120 and 90, for instance, are closed together as one pool of 210.
    if (pendingExpected >= kMinExpected) {
      expected.push_back(pendingExpected);
      seen.push_back(pendingSeen);
      pendingExpected = pendingSeen = 0;
    }
  }
  // What is left after the last cell joins the last pool, so that no small pool distorts the
  // statistic. If no pool was ever closed, an empty one is made to receive it.
  if (pendingExpected > 0) {
    if (expected.empty()) {
      expected.push_back(0);
      seen.push_back(0);
    }
    expected.back() += pendingExpected;
    seen.back() += pendingSeen;
  }
  // One degree is lost because the counts have to add up to n. A single pool leaves nothing to
  // compare, as for bases at E and X, where only the check for impossible values applies.
  const int dof = static_cast<int>(expected.size()) - 1;
  if (dof < 1) return;
  double statistic = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    statistic += (seen[i] - expected[i]) * (seen[i] - expected[i]) / expected[i];
  EXPECT_LT(statistic, chiSquareBound(dof))
      << what << ": chi-square " << statistic << " with " << dof << " degrees of freedom";
}

// Uses the environment variable when it is set, otherwise the clock, so ordinary runs sample
// different worlds. Text without leading digits is read as 0.
std::uint64_t testSeed() {
  if (const char* fixed = std::getenv("CORVANDER_TEST_SEED"))
    return std::strtoull(fixed, nullptr, 10);
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

TEST(WorldDistributionTest, EveryQuantityFollowsTheDice) {
  const std::uint64_t seed = testSeed();
  // Puts the seed in each failure message, since a clock seed could not be recovered otherwise.
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (rerun with CORVANDER_TEST_SEED=" << seed
                                  << ")");
  const Exact exact = computeExact();
  auto total = [](const Distribution& d) {
    double sum = 0;
    for (double p : d) sum += p;
    return sum;
  };
  // Guards the expected side first: a missing or doubled branch in the enumeration would show as a
  // sum other than 1 and stops the test. Trade chances are left out because codes overlap.
  for (const Distribution* d :
       {&exact.size, &exact.atmosphere, &exact.hydrographics, &exact.population, &exact.government,
        &exact.lawLevel, &exact.multiplier, &exact.gasGiants, &exact.belts, &exact.zone})
    ASSERT_NEAR(total(*d), 1.0, 1e-12);
  for (int s = 0; s < 6; ++s) {
    ASSERT_NEAR(total(exact.tech[s]), 1.0, 1e-12);
    ASSERT_NEAR(total(exact.bases[s]), 1.0, 1e-12);
  }
  // Seeded once, before the first draw, so the seed fixes the starports as well as the worlds.
  seedRandom(seed);

  Counts size{}, atmosphere{}, hydrographics{}, population{}, government{}, lawLevel{};
  Counts multiplier{}, gasGiants{}, belts{}, zone{};
  std::array<Counts, 6> tech{}, bases{};
  std::array<std::int64_t, 6> perStarport{};
  std::array<std::int64_t, kTradeCodeCount> trade{};
  std::int64_t badFlags = 0;

  for (std::int64_t i = 0; i < kWorlds; ++i) {
    // Base and trade flags are only ever raised by the rules, so without this they would pile up
    // from world to world.
    resetWorld();
    // The starport must be in place before the rules run, as tech level and bases depend on it.
    const int s = randomBelow(6);
    world.starport = kStarports[s];
    generateWorldRules();

    ++perStarport[s];
    ++size[cell(world.size)];
    ++atmosphere[cell(world.atmosphere)];
    ++hydrographics[cell(world.hydrographics)];
    ++population[cell(world.population)];
    ++government[cell(world.government)];
    ++lawLevel[cell(world.lawLevel)];
    ++tech[s][cell(world.techLevel)];
    // Same bits as in the exact distribution: 5 means a naval and a non-military base without a
    // scout base.
    ++bases[s][world.navalBase + 2 * world.scoutBase + 4 * world.nonMilitaryBase];
    ++multiplier[cell(world.populationMultiplier)];
    ++gasGiants[cell(world.gasGiants)];
    ++belts[cell(world.planetoidBelts)];
    ++zone[zoneCell(world.travelZone)];
    for (int c = 0; c < kTradeCodeCount; ++c) {
      trade[c] += world.tradeCodes[c] == 1;
      badFlags += world.tradeCodes[c] != 0 && world.tradeCodes[c] != 1;
    }
    for (std::int16_t flag : {world.navalBase, world.scoutBase, world.nonMilitaryBase})
      badFlags += flag != 0 && flag != 1;
  }

  EXPECT_EQ(badFlags, 0) << "flags other than 0 and 1";
  expectFits("size", size, exact.size, kWorlds);
  expectFits("atmosphere", atmosphere, exact.atmosphere, kWorlds);
  expectFits("hydrographics", hydrographics, exact.hydrographics, kWorlds);
  expectFits("population", population, exact.population, kWorlds);
  expectFits("government", government, exact.government, kWorlds);
  expectFits("law level", lawLevel, exact.lawLevel, kWorlds);
  // The sample size is the number of worlds that drew this starport, not kWorlds, because these
  // distributions are conditional on it.
  for (int s = 0; s < 6; ++s) {
    const std::string port(1, kStarports[s]);
    expectFits("tech level at starport " + port, tech[s], exact.tech[s], perStarport[s]);
    expectFits("bases at starport " + port, bases[s], exact.bases[s], perStarport[s]);
  }
  expectFits("population multiplier", multiplier, exact.multiplier, kWorlds);
  expectFits("gas giants", gasGiants, exact.gasGiants, kWorlds);
  expectFits("planetoid belts", belts, exact.belts, kWorlds);
  expectFits("travel zone", zone, exact.zone, kWorlds);
  // Each code gets its own yes or no fit, since one world can carry several: any world with Lo has
  // Ni too.
  for (int c = 0; c < kTradeCodeCount; ++c) {
    Counts yesNo{};
    yesNo[0] = kWorlds - trade[c];
    yesNo[1] = trade[c];
    Distribution p{};
    p[0] = 1.0 - exact.trade[c];
    p[1] = exact.trade[c];
    expectFits("trade code " + std::string(tradeCodeText(kAllTradeCodes[c])), yesNo, p, kWorlds);
  }
}

}  // namespace
