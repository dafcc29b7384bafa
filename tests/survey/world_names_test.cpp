/*
 * Checks that names and numbers correspond one to one and that the first three million names of a
 * run differ. composeName() and nameNumber() are tested as inverses within each tier, and
 * keyedPermutation() with permuted() as a reordering of 0 to size - 1. WorldNames is then tested
 * as a whole: startWorldNames() seeds it once, and each nextWorldName() advances it and fills the
 * cells.
 */
#include "survey/world_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string nameText(int tier, std::uint64_t index) {
  std::array<char, kLongestName> letters{};
  // The returned length, not a terminator, decides where the name ends in the array.
  const std::size_t length = composeName(tier, index, letters);
  return {letters.data(), length};
}

std::string cellsText(const std::array<char, 15>& cells) {
  const std::string text(cells.begin(), cells.end());
  // The name ends at the first blank; without one, find() returns npos and all 15 cells are kept.
  return text.substr(0, text.find(' '));
}

// A name of at most 13 letters as one number: base 27, letters 1 to 26.
std::uint64_t packed(const std::string& name) {
  // The low five bits are 1 for both A and a, so case is dropped and Ab becomes 1 * 27 + 2 = 29.
  // No letter is 0, so names of different lengths cannot share a number. 27^13, about 4.05e18,
  // fits 64 bits; a longer name could wrap.
  std::uint64_t value = 0;
  for (const char letter : name) value = value * 27 + static_cast<std::uint64_t>(letter & 31);
  return value;
}

int syllables(const std::string& name) {
  int runs = 0;
  bool inVowels = false;
  for (const char letter : name) {
    const bool vowel = std::string_view("aeiouAEIOU").find(letter) != std::string_view::npos;
    // A vowel counts only at the start of its run, so Okoro gives 3 and neighbouring vowels count
    // once.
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
  // The fixed seed draws the same indices each time, so a failure can be repeated.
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
  // nameNumber() is stricter than wellFormed(): Qoro and Aeiouaeiou pass the helper's check of
  // length and letters, yet must have no number.
  for (const char* text : {"", "Ab", "okoro", "OKORO", "Qoro", "Ok1ro", "Aeiouaeiou"}) {
    EXPECT_FALSE(nameNumber(text).has_value()) << text;
  }
}

TEST(WorldNames, PermutationTakesEveryNumberOnce) {
  // 17, 4097 and 65537 lie just above a power of two, and 1 leaves a single possible image.
  for (const std::uint64_t size :
       {1ULL, 2ULL, 3ULL, 5ULL, 16ULL, 17ULL, 1000ULL, 4097ULL, 65537ULL}) {
    for (const std::uint64_t key : {0ULL, 12345ULL}) {
      const NamePermutation permutation = keyedPermutation(size, key);
      std::vector<bool> taken(size);
      for (std::uint64_t index = 0; index < size; ++index) {
        const std::uint64_t image = permuted(permutation, index);
        // As many images as numbers, each below size and none twice, must cover them all. The
        // range check comes first because taken[] does not check its index.
        ASSERT_LT(image, size);
        ASSERT_FALSE(taken[image]) << "size " << size << ": " << image << " twice";
        taken[image] = true;
      }
    }
  }
}

// A run hands out a name only once, past the point where the small tiers
// run out and pass their worlds on; most have two or three syllables.
TEST(WorldNames, ThreeMillionNamesOfARunAreAllDifferent) {
  constexpr std::size_t kCount = 3000000;
  WorldNames names;
  startWorldNames(names, 20261225);
  std::vector<std::uint64_t> seen;
  seen.reserve(kCount);
  std::size_t twoOrThree = 0;
  std::array<char, 15> cells{};
  for (std::size_t i = 0; i < kCount; ++i) {
    nextWorldName(names, cells);
    const std::string name = cellsText(cells);
    if (i < 100000) {
      ASSERT_TRUE(wellFormed(name));
      const int count = syllables(name);
      if (count == 2 || count == 3) ++twoOrThree;
    }
    seen.push_back(packed(name));
  }
  // With used[0] at the tier's full size, the run has gone on with names from other tiers.
  EXPECT_EQ(names.used[0], nameTierSize(0)) << "the one-syllable tier ran out";
  EXPECT_GT(twoOrThree, 80000u);
  // Sorting puts equal numbers side by side, so a single pass finds a repeat.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a name came twice";
}

TEST(WorldNames, TheRunsSeedDecides) {
  auto firstNames = [](std::uint64_t seed) {
    WorldNames names;
    startWorldNames(names, seed);
    std::array<char, 15> cells{};
    std::string all;
    for (int i = 0; i < 20; ++i) {
      nextWorldName(names, cells);
      all += cellsText(cells) + " ";
    }
    return all;
  };
  EXPECT_EQ(firstNames(1), firstNames(1));
  EXPECT_NE(firstNames(1), firstNames(2));
}

}  // namespace
