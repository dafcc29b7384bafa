#include "sector/world_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sector/name_filter.h"

namespace {

std::string nameText(int tier, std::uint64_t index) {
  return std::string(composedName(tier, index).view());
}

// A name of at most 13 letters as one number: base 27, letters 1 to 26.
std::uint64_t packed(const std::string& name) {
  std::uint64_t value = 0;
  for (const char letter : name) value = value * 27 + static_cast<std::uint64_t>(letter & 31);
  return value;
}

int syllables(const std::string& name) {
  int runs = 0;
  bool inVowels = false;
  for (const char letter : name) {
    const bool vowel = std::string_view("aeiouAEIOU").find(letter) != std::string_view::npos;
    if (vowel && !inVowels) ++runs;
    inVowels = vowel;
  }
  return runs;
}

::testing::AssertionResult wellFormed(const std::string& name) {
  if (name.size() < 3 || name.size() > 13) {
    return ::testing::AssertionFailure() << name << " has " << name.size() << " letters";
  }
  if (name[0] < 'A' || name[0] > 'Z') return ::testing::AssertionFailure() << name << ": capital";
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] < 'a' || name[i] > 'z') return ::testing::AssertionFailure() << name;
  }
  return ::testing::AssertionSuccess();
}

// Each tier numbers its names one to one: every name reads back as its own
// tier and number, and has 3 to 13 letters. The small tiers are gone
// through whole, the others at their ends and at random.
TEST(WorldNames, EveryTierReadsBackAsItsNumbers) {
  std::mt19937_64 random(7);
  for (int tier = 0; tier < kNameTiers; ++tier) {
    const std::uint64_t size = nameTierSize(tier);
    std::vector<std::uint64_t> indices;
    if (size <= 2000000) {
      for (std::uint64_t index = 0; index < size; ++index) indices.push_back(index);
    } else {
      indices = {0, 1, size / 2, size - 2, size - 1};
      for (int i = 0; i < 200000; ++i) indices.push_back(random() % size);
    }
    for (const std::uint64_t index : indices) {
      const std::string name = nameText(tier, index);
      ASSERT_TRUE(wellFormed(name)) << "tier " << tier << " index " << index;
      const auto number = nameNumber(name);
      ASSERT_TRUE(number.has_value()) << name;
      ASSERT_EQ(*number, (NameNumber{tier, index})) << name;
    }
  }
  for (const char* text : {"", "Ab", "okoro", "OKORO", "Qoro", "Ok1ro", "Aeiouaeiou"}) {
    EXPECT_FALSE(nameNumber(text).has_value()) << text;
  }
}

TEST(WorldNames, PermutationTakesEveryNumberOnce) {
  for (const std::uint64_t size :
       {1ULL, 2ULL, 3ULL, 5ULL, 16ULL, 17ULL, 1000ULL, 4097ULL, 65537ULL}) {
    for (const std::uint64_t key : {0ULL, 12345ULL}) {
      const NamePermutation permutation = keyedPermutation(size, key);
      std::vector<bool> taken(size);
      for (std::uint64_t index = 0; index < size; ++index) {
        const std::uint64_t image = permuted(permutation, index);
        ASSERT_LT(image, size);
        ASSERT_FALSE(taken[image]) << "size " << size << ": " << image << " twice";
        taken[image] = true;
      }
    }
  }
}

// A run hands out a name only once, past the point where the small tiers
// run out and pass their worlds on; most have two or three syllables, and
// every one is fit: the filter left some out.
TEST(WorldNames, ThreeMillionNamesOfARunAreAllDifferentAndFit) {
  constexpr std::size_t kCount = 3000000;
  WorldNames names;
  startWorldNames(names, 20261225);
  std::vector<std::uint64_t> seen;
  seen.reserve(kCount);
  std::size_t twoOrThree = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::string name(nextWorldName(names).view());
    if (i < 100000) {
      ASSERT_TRUE(wellFormed(name));
      const int count = syllables(name);
      if (count == 2 || count == 3) ++twoOrThree;
    }
    ASSERT_TRUE(nameIsFit(name)) << name;
    seen.push_back(packed(name));
  }
  EXPECT_EQ(names.used[0], nameTierSize(0)) << "the one-syllable tier ran out";
  EXPECT_GT(twoOrThree, 80000u);
  EXPECT_GT(std::accumulate(names.used.begin(), names.used.end(), std::uint64_t{0}), kCount + 1000)
      << "numbers skipped";
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a name came twice";
}

// A name left out gives its world the next number of the same tier.
TEST(WorldNames, AnUnfitNameIsSkippedForTheNextOfItsTier) {
  WorldNames names;
  startWorldNames(names, 99);
  int skips = 0;
  for (int i = 0; i < 200000; ++i) {
    const WorldNames before = names;
    const NameText name = nextWorldName(names);
    const auto number = nameNumber(name.view());
    ASSERT_TRUE(number.has_value()) << name.view();
    const int tier = number->tier;
    for (int other = 0; other < kNameTiers; ++other) {
      if (other != tier) {
        ASSERT_EQ(names.used[other], before.used[other]);
      }
    }
    const NamePermutation& order = names.orders[tier];
    ASSERT_EQ(permuted(order, names.used[tier] - 1), number->index);
    for (std::uint64_t skipped = before.used[tier]; skipped + 1 < names.used[tier]; ++skipped) {
      ASSERT_FALSE(nameIsFit(composedName(tier, permuted(order, skipped)).view()));
      ++skips;
    }
  }
  EXPECT_GT(skips, 100);
}

TEST(WorldNames, TheRunsSeedDecides) {
  auto firstNames = [](std::uint64_t seed) {
    WorldNames names;
    startWorldNames(names, seed);
    std::string all;
    for (int i = 0; i < 20; ++i) all += std::string(nextWorldName(names).view()) + " ";
    return all;
  };
  EXPECT_EQ(firstNames(1), firstNames(1));
  EXPECT_NE(firstNames(1), firstNames(2));
}

std::vector<std::string> sectorNames(const HexNames& names) {
  std::vector<std::string> all;
  for (int hex = 0; hex < kSectorHexes; ++hex) {
    all.emplace_back(hexWorldName(names, hex).view());
  }
  return all;
}

// A whole sector, for many seeds: names well formed, fit and all different;
// each is the first fit one of its hex's own numbers, h, h + 1280, ..., in
// its tier, and some hexes needed more than the first.
TEST(HexNames, ASectorsNamesAreFitDifferentAndTheHexsOwn) {
  int replaced = 0;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    HexNames names;
    startHexNames(names, seed * 0x9E3779B97F4A7C15ULL);
    const std::vector<std::string> all = sectorNames(names);
    for (int hex = 0; hex < kSectorHexes; ++hex) {
      const std::string& name = all[hex];
      ASSERT_TRUE(wellFormed(name)) << "seed " << seed << " hex " << hex;
      ASSERT_TRUE(nameIsFit(name)) << name;
      const auto number = nameNumber(name);
      ASSERT_TRUE(number.has_value()) << name;
      const NamePermutation& order = names.orders[number->tier];
      std::uint64_t own = hex;
      while (permuted(order, own) != number->index) {
        ASSERT_FALSE(nameIsFit(composedName(number->tier, permuted(order, own)).view()))
            << "seed " << seed << " hex " << hex << ": " << name << " is not the first fit one";
        own += kSectorHexes;
        ASSERT_LT(own, order.size) << name << " is not hex " << hex << "'s";
      }
      if (own != static_cast<std::uint64_t>(hex)) ++replaced;
    }
    std::set<std::string> distinct(all.begin(), all.end());
    ASSERT_EQ(distinct.size(), all.size()) << "seed " << seed << ": a name came twice";
  }
  EXPECT_GT(replaced, 100);
}

// A hex's name is the same whatever else was asked, and in whatever order.
TEST(HexNames, AHexsNameDependsOnTheSeedAndTheHexAlone) {
  HexNames names;
  startHexNames(names, 7);
  const std::vector<std::string> forward = sectorNames(names);
  std::vector<int> hexes(kSectorHexes);
  std::iota(hexes.begin(), hexes.end(), 0);
  std::shuffle(hexes.begin(), hexes.end(), std::mt19937_64(3));
  for (const int hex : {1279, 0, 40, 41}) {
    HexNames fresh;
    startHexNames(fresh, 7);
    EXPECT_EQ(hexWorldName(fresh, hex).view(), forward[hex]) << "hex " << hex;
  }
  for (const int hex : hexes) EXPECT_EQ(hexWorldName(names, hex).view(), forward[hex]);
  HexNames other;
  startHexNames(other, 8);
  EXPECT_NE(sectorNames(other), forward);
}

// The sixteen subsectors' and the sector's names: the same for the same
// seed, fit, and never two the same.
TEST(RegionNames, AreTheSeedsFitAndDifferent) {
  auto regionNames = [](std::uint64_t seed) {
    std::vector<std::string> all;
    for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
      all.emplace_back(subsectorName(seed, subsector).view());
    }
    all.emplace_back(sectorName(seed).view());
    return all;
  };
  for (std::uint64_t seed = 0; seed < 3000; ++seed) {
    const std::vector<std::string> all = regionNames(seed);
    ASSERT_EQ(regionNames(seed), all);
    for (const std::string& name : all) {
      ASSERT_TRUE(wellFormed(name));
      ASSERT_TRUE(nameIsFit(name)) << name;
    }
    ASSERT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "seed " << seed;
  }
  EXPECT_NE(regionNames(1), regionNames(2));
}

}  // namespace
