#include "survey/world_names.h"

#include <bit>
#include <string_view>

namespace {

// Ordered by length, the empty onset and coda first, so that a range from
// the start holds the parts up to a length.
constexpr std::string_view kOnsets[] = {
    "",   "b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",  "m",  "n",   "p",   "r",   "s",
    "t",  "v",  "w",  "z",  "bl", "br", "ch", "cr", "dr", "fl", "fr", "gl",  "gr",  "kh",  "kr",
    "pl", "pr", "sh", "sk", "sl", "sp", "st", "th", "tr", "vr", "zh", "str", "thr", "spr", "skr",
};
constexpr std::string_view kNuclei[] = {
    "a", "e", "i", "o", "u", "ai", "au", "ea", "ei", "ia", "io", "oa", "ou",
};
constexpr std::string_view kCodas[] = {
    "",   "n",  "r",  "s",  "l",  "m",  "k",  "x",  "d",  "t",
    "nd", "nt", "rn", "rd", "rk", "rs", "st", "th", "sh", "ng",
};

// Where each kind of part ends in the lists above.
constexpr std::uint64_t kSingleOnsets = 19;  // and the empty one
constexpr std::uint64_t kPairOnsets = 41;
constexpr std::uint64_t kAllOnsets = std::size(kOnsets);
constexpr std::uint64_t kSingleNuclei = 5;
constexpr std::uint64_t kAllNuclei = std::size(kNuclei);
constexpr std::uint64_t kSingleCodas = 10;  // and the empty one
constexpr std::uint64_t kAllCodas = std::size(kCodas);

enum class Part { Onset, Nucleus, Coda };

// One part of a name and the range of its list it takes.
struct Place {
  Part part;
  std::uint64_t first;
  std::uint64_t end;
  constexpr std::uint64_t count() const { return end - first; }
};

constexpr Place onset(std::uint64_t first, std::uint64_t end) { return {Part::Onset, first, end}; }
constexpr Place nucleus(std::uint64_t end) { return {Part::Nucleus, 0, end}; }
constexpr Place coda(std::uint64_t first, std::uint64_t end) { return {Part::Coda, first, end}; }

// Tiers of one syllable count differ in the range of some place, so that no
// name is in two. Plain names (single letters) are drawn most.
constexpr int kMostPlaces = 9;
struct Tier {
  int placeCount;
  Place places[kMostPlaces];
  std::uint64_t weight;  // out of 100
};
constexpr Tier kTiers[kNameTiers] = {
    {3, {onset(1, kAllOnsets), nucleus(kAllNuclei), coda(1, kAllCodas)}, 4},
    // Two syllables: plain, ending on a vowel or not, then with a pair of
    // consonants inside or in front.
    {5,
     {onset(0, kSingleOnsets), nucleus(kSingleNuclei), onset(1, kSingleOnsets), nucleus(kAllNuclei),
      coda(0, 1)},
     14},
    {5,
     {onset(0, kSingleOnsets), nucleus(kSingleNuclei), onset(1, kSingleOnsets),
      nucleus(kSingleNuclei), coda(1, kAllCodas)},
     18},
    {5,
     {onset(0, kSingleOnsets), nucleus(kSingleNuclei), onset(kSingleOnsets, kAllOnsets),
      nucleus(kAllNuclei), coda(0, kAllCodas)},
     10},
    {5,
     {onset(kSingleOnsets, kAllOnsets), nucleus(kAllNuclei), onset(1, kSingleOnsets),
      nucleus(kSingleNuclei), coda(0, kAllCodas)},
     8},
    // Three syllables, the same way; the last of them holds more than a batch.
    {7,
     {onset(0, kSingleOnsets), nucleus(kSingleNuclei), onset(1, kSingleOnsets),
      nucleus(kSingleNuclei), onset(1, kSingleOnsets), nucleus(kAllNuclei), coda(0, 1)},
     12},
    {7,
     {onset(0, kSingleOnsets), nucleus(kSingleNuclei), onset(1, kSingleOnsets),
      nucleus(kSingleNuclei), onset(1, kSingleOnsets), nucleus(kSingleNuclei), coda(1, kAllCodas)},
     14},
    {7,
     {onset(0, kPairOnsets), nucleus(kSingleNuclei), onset(kSingleOnsets, kPairOnsets),
      nucleus(kSingleNuclei), onset(1, kSingleOnsets), nucleus(kAllNuclei), coda(0, kAllCodas)},
     10},
    {7,
     {onset(0, kPairOnsets), nucleus(kAllNuclei), onset(1, kPairOnsets), nucleus(kSingleNuclei),
      onset(kSingleOnsets, kPairOnsets), nucleus(kAllNuclei), coda(0, kAllCodas)},
     6},
    {9,
     {onset(0, kSingleOnsets), nucleus(kSingleNuclei), onset(1, kPairOnsets),
      nucleus(kSingleNuclei), onset(1, kSingleOnsets), nucleus(kSingleNuclei),
      onset(1, kPairOnsets), nucleus(kAllNuclei), coda(0, kSingleCodas)},
     4},
};

constexpr std::string_view partText(Part part, std::uint64_t entry) {
  switch (part) {
    case Part::Onset: return kOnsets[entry];
    case Part::Nucleus: return kNuclei[entry];
    case Part::Coda: return kCodas[entry];
  }
  return {};
}

constexpr std::uint64_t tierSize(const Tier& tier) {
  std::uint64_t size = 1;
  for (int i = 0; i < tier.placeCount; ++i) size *= tier.places[i].count();
  return size;
}

// The shortest and the longest name of a tier.
constexpr std::size_t tierLength(const Tier& tier, bool longest) {
  std::size_t length = 0;
  for (int i = 0; i < tier.placeCount; ++i) {
    const Place& place = tier.places[i];
    length += partText(place.part, longest ? place.end - 1 : place.first).size();
  }
  return length;
}

constexpr bool tiersFit() {
  for (const Tier& tier : kTiers) {
    if (tierLength(tier, false) < 3 || tierLength(tier, true) > kLongestName) return false;
  }
  return true;
}
static_assert(tiersFit(), "every name has 3 to 13 letters");

constexpr std::uint64_t kMostWorlds = 1000000000;
constexpr bool tiersHoldABatch() {
  std::uint64_t total = 0;
  for (const Tier& tier : kTiers) total += tierSize(tier);
  return total >= kMostWorlds;
}
static_assert(tiersHoldABatch(), "the largest batch never runs out of names");

constexpr bool tiersAreApart() {
  std::uint64_t weights = 0;
  for (int a = 0; a < kNameTiers; ++a) {
    weights += kTiers[a].weight;
    for (int b = a + 1; b < kNameTiers; ++b) {
      if (kTiers[a].placeCount != kTiers[b].placeCount) continue;
      bool apart = false;
      for (int i = 0; i < kTiers[a].placeCount; ++i) {
        const Place& one = kTiers[a].places[i];
        const Place& other = kTiers[b].places[i];
        if (one.end <= other.first || other.end <= one.first) apart = true;
      }
      if (!apart) return false;
    }
  }
  return weights == 100;
}
static_assert(tiersAreApart(), "no name is in two tiers; the weights make 100");

bool isVowel(char letter) {
  return std::string_view("aeiou").find(letter) != std::string_view::npos;
}

// The entry of `text` within the place's range.
std::optional<std::uint64_t> entryOf(const Place& place, std::string_view text) {
  for (std::uint64_t entry = place.first; entry < place.end; ++entry) {
    if (partText(place.part, entry) == text) return entry;
  }
  return std::nullopt;
}

constexpr std::uint64_t kNameKey = 0x6E616D6573ULL;  // "names"

std::uint64_t feistel(const NamePermutation& permutation, std::uint64_t value) {
  const std::uint64_t mask = (std::uint64_t{1} << permutation.halfBits) - 1;
  std::uint64_t left = value >> permutation.halfBits;
  std::uint64_t right = value & mask;
  for (const std::uint64_t key : permutation.keys) {
    const std::uint64_t next = left ^ (mixBits(right ^ key) & mask);
    left = right;
    right = next;
  }
  return left << permutation.halfBits | right;
}

}  // namespace

NamePermutation keyedPermutation(std::uint64_t size, std::uint64_t key) {
  NamePermutation permutation;
  permutation.size = size;
  const int bits = size > 1 ? static_cast<int>(std::bit_width(size - 1)) : 1;
  permutation.halfBits = (bits + 1) / 2;
  RunStream stream{key};
  for (std::uint64_t& roundKey : permutation.keys) roundKey = nextDraw(stream);
  return permutation;
}

std::uint64_t permuted(const NamePermutation& permutation, std::uint64_t index) {
  // Feistel's own domain holds at most four times the size: few steps.
  do {
    index = feistel(permutation, index);
  } while (index >= permutation.size);
  return index;
}

std::uint64_t nameTierSize(int tier) { return tierSize(kTiers[tier]); }

std::size_t composeName(int tier, std::uint64_t index, std::array<char, kLongestName>& letters) {
  const Tier& shape = kTiers[tier];
  std::size_t length = 0;
  for (int i = 0; i < shape.placeCount; ++i) {
    const Place& place = shape.places[i];
    const std::string_view text = partText(place.part, place.first + index % place.count());
    index /= place.count();
    for (const char letter : text) letters[length++] = letter;
  }
  letters[0] = static_cast<char>(letters[0] - 'a' + 'A');
  return length;
}

std::optional<NameNumber> nameNumber(std::string_view name) {
  if (name.size() < 3 || name.size() > kLongestName || name[0] < 'A' || name[0] > 'Z') {
    return std::nullopt;
  }
  std::array<char, kLongestName> letters{};
  for (std::size_t i = 0; i < name.size(); ++i) {
    letters[i] = i == 0 ? static_cast<char>(name[0] - 'A' + 'a') : name[i];
    if (letters[i] < 'a' || letters[i] > 'z') return std::nullopt;
  }
  const std::string_view text(letters.data(), name.size());
  // The runs of consonants and of vowels, in turn; an empty onset first when
  // the name starts with a vowel, an empty coda last when it ends with one.
  std::string_view runs[2 * kMostPlaces];
  int runCount = 0;
  std::size_t start = 0;
  if (isVowel(text[0])) runs[runCount++] = {};
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && isVowel(text[end]) == isVowel(text[start])) ++end;
    if (runCount == 2 * kMostPlaces) return std::nullopt;
    runs[runCount++] = text.substr(start, end - start);
    start = end;
  }
  if (isVowel(text.back())) runs[runCount++] = {};
  if (runCount % 2 == 0) return std::nullopt;
  for (int tier = 0; tier < kNameTiers; ++tier) {
    const Tier& shape = kTiers[tier];
    if (shape.placeCount != runCount) continue;
    std::uint64_t index = 0;
    std::uint64_t weight = 1;
    bool within = true;
    for (int i = 0; i < shape.placeCount && within; ++i) {
      const auto entry = entryOf(shape.places[i], runs[i]);
      within = entry.has_value();
      if (within) index += (*entry - shape.places[i].first) * weight;
      weight *= shape.places[i].count();
    }
    if (within) return NameNumber{tier, index};
  }
  return std::nullopt;
}

void startWorldNames(WorldNames& names, std::uint64_t runSeed) {
  names = WorldNames{};
  names.tierDraws = keyedStream(runSeed, kNameKey);
  for (int tier = 0; tier < kNameTiers; ++tier) {
    names.orders[tier] = keyedPermutation(nameTierSize(tier), nextDraw(names.tierDraws));
  }
}

void nextWorldName(WorldNames& names, std::array<char, 15>& cells) {
  std::uint64_t roll = drawBelow(names.tierDraws, 100);
  int tier = 0;
  while (roll >= kTiers[tier].weight) roll -= kTiers[tier++].weight;
  // Full tiers pass the world on; all of them hold more than a batch.
  while (names.used[tier] == names.orders[tier].size) tier = (tier + 1) % kNameTiers;
  std::array<char, kLongestName> letters{};
  const std::size_t length =
      composeName(tier, permuted(names.orders[tier], names.used[tier]++), letters);
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    cells[cell] = cell < length ? letters[cell] : ' ';
  }
}
