// The names of a batch's worlds: pronounceable, 3 to 13 letters with a
// capital first, never the same twice in one run, from the run's seed.
//
// A name is syllables of an onset (a run of consonants, empty only in the
// first syllable) and a nucleus (a run of vowels), then a coda (a run of
// consonants, maybe empty). Its runs of consonants and of vowels give back
// each part, so a tier (names of one syllable count, each part from a range
// of its list) numbers its names one to one. Each tier hands out its numbers
// through a keyed permutation of its size, so that names in a row look
// unrelated; a tier that has run out passes its worlds to the next.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "survey/run_stream.h"

constexpr int kNameTiers = 10;
constexpr std::size_t kLongestName = 13;

// A permutation of 0 to size - 1: a Feistel network of four rounds over the
// smallest even number of bits that holds size - 1, walked until it lands
// below size.
struct NamePermutation {
  std::uint64_t size = 1;
  int halfBits = 1;
  std::array<std::uint64_t, 4> keys{};
};
NamePermutation keyedPermutation(std::uint64_t size, std::uint64_t key);
std::uint64_t permuted(const NamePermutation& permutation, std::uint64_t index);

// How many names tier t holds.
std::uint64_t nameTierSize(int tier);

// Name `index` (below nameTierSize) of tier t into `letters`, capital first;
// its length.
std::size_t composeName(int tier, std::uint64_t index, std::array<char, kLongestName>& letters);

struct NameNumber {
  int tier = 0;
  std::uint64_t index = 0;
  bool operator==(const NameNumber&) const = default;
};
// The tier and number of a name that composeName makes; nothing for any other
// text.
std::optional<NameNumber> nameNumber(std::string_view name);

// The names handed out in one run.
struct WorldNames {
  RunStream tierDraws;
  std::array<NamePermutation, kNameTiers> orders{};
  std::array<std::uint64_t, kNameTiers> used{};
};

void startWorldNames(WorldNames& names, std::uint64_t runSeed);

// The next name of the run into the 15 name cells, blank-padded.
void nextWorldName(WorldNames& names, std::array<char, 15>& cells);
