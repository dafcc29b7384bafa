// The names of a batch's worlds and of the map's subsectors and sector:
// pronounceable, 3 to 13 letters with a capital first, never the same twice
// in one run or sector, from the run's seed, and every one fit to print
// (name_filter).
//
// A name is syllables of an onset (a run of consonants, empty only in the
// first syllable) and a nucleus (a run of vowels), then a coda (a run of
// consonants, maybe empty). Its runs of consonants and of vowels give back
// each part, so a tier (names of one syllable count, each part from a range
// of its list) numbers its names one to one. Each tier hands out its numbers
// through a keyed permutation of its size, so that names in a row look
// unrelated; a tier that has run out passes its worlds to the next. A name
// that is not fit is skipped for the next number of the same tier.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sector/hex_grid.h"
#include "sector/run_stream.h"

constexpr int kNameTiers = 10;
constexpr std::size_t kLongestName = 13;
// The most worlds a run of --worlds makes; every one gets a name of its own.
constexpr std::uint64_t kMostWorlds = 1000000000;

// A permutation of 0 to size - 1: a Feistel network of four rounds over the
// fewest bits that hold size - 1 (the high half one bit wider when they are
// odd), walked until it lands below size.
struct NamePermutation {
  std::uint64_t size = 1;
  int lowBits = 0;
  int highBits = 0;
  std::array<std::uint64_t, 4> keys{};
};
NamePermutation keyedPermutation(std::uint64_t size, std::uint64_t key);
std::uint64_t permuted(const NamePermutation& permutation, std::uint64_t index);

// How many names tier t holds.
std::uint64_t nameTierSize(int tier);

struct NameNumber {
  int tier = 0;
  std::uint64_t index = 0;
  bool operator==(const NameNumber&) const = default;
};
// The tier and number of a name that composedName makes; nothing for any other
// text.
std::optional<NameNumber> nameNumber(std::string_view name);

// A generated name: 3 to 13 letters, capital first.
struct NameText {
  std::array<char, kLongestName> letters{};
  std::uint8_t length = 0;
  std::string_view view() const { return {letters.data(), length}; }
};

// Name `index` (below nameTierSize) of tier t, fit or not.
NameText composedName(int tier, std::uint64_t index);

// --worlds: the names of one run in turn.
struct WorldNames {
  RunStream tierDraws;
  std::array<NamePermutation, kNameTiers> orders{};
  std::array<std::uint64_t, kNameTiers> used{};
};
void startWorldNames(WorldNames& names, std::uint64_t runSeed);
NameText nextWorldName(WorldNames& names);

// Names keyed by place: a sector's hexes, or the map's subsectors and
// sector. Slot s of n takes its tier from a keyed draw of (run seed, s) and
// the number s of that tier's keyed order; a name that is not fit is replaced
// by the slot's next number, s + n, s + 2n, ... (never another slot's), in
// the next tier if ever the tier ran out. So slots never share a name, and a
// slot's name depends on nothing but the run's seed and the slot.
struct HexNames {
  std::uint64_t tierKey = 0;
  std::array<NamePermutation, kNameTiers> orders{};
};

void startHexNames(HexNames& names, std::uint64_t runSeed);
// The world's name in a sector's hex: 0 to 1279, (column - 1) * 40 + row - 1.
NameText hexWorldName(const HexNames& names, int sectorHexIndex);

// 0 (A) to 15 (P); no two of the subsectors and the sector share a name.
NameText subsectorName(std::uint64_t runSeed, int subsector);
NameText sectorName(std::uint64_t runSeed);
