#include "sector/world_names.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "sector/name_filter.h"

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

// The filter leaves out half a percent of all names (corvander_name_count
// counts them); twice a batch leaves room enough.
constexpr bool tiersHoldABatch() {
  std::uint64_t total = 0;
  for (const Tier& tier : kTiers) total += tierSize(tier);
  return total >= 2 * kMostWorlds;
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

// The parts as composedName copies them, and each tier's places as ranges
// of them.
constexpr std::size_t kLongestPart = 3;
template <std::size_t count>
constexpr bool shortParts(const std::string_view (&list)[count]) {
  for (const std::string_view part : list) {
    if (part.size() > kLongestPart) return false;
  }
  return true;
}
static_assert(shortParts(kOnsets) && shortParts(kNuclei) && shortParts(kCodas),
              "no part is longer than three letters");
struct PartText {
  char letters[kLongestPart];
  std::uint8_t length;
};
template <std::size_t count>
constexpr std::array<PartText, count> partTexts(const std::string_view (&list)[count]) {
  std::array<PartText, count> texts{};
  for (std::size_t entry = 0; entry < count; ++entry) {
    for (std::size_t i = 0; i < list[entry].size(); ++i) texts[entry].letters[i] = list[entry][i];
    texts[entry].length = static_cast<std::uint8_t>(list[entry].size());
  }
  return texts;
}
constexpr auto kOnsetTexts = partTexts(kOnsets);
constexpr auto kNucleusTexts = partTexts(kNuclei);
constexpr auto kCodaTexts = partTexts(kCodas);

struct PlaceTexts {
  const PartText* texts = nullptr;
  std::uint64_t count = 0;  // 0 past the tier's last place
};
using TierTexts = std::array<std::array<PlaceTexts, kMostPlaces>, kNameTiers>;
constexpr TierTexts placeTexts() {
  TierTexts tiers{};
  for (int tier = 0; tier < kNameTiers; ++tier) {
    for (int i = 0; i < kTiers[tier].placeCount; ++i) {
      const Place& place = kTiers[tier].places[i];
      const PartText* list = place.part == Part::Onset     ? kOnsetTexts.data()
                             : place.part == Part::Nucleus ? kNucleusTexts.data()
                                                           : kCodaTexts.data();
      tiers[tier][i] = {list + place.first, place.count()};
    }
  }
  return tiers;
}
constexpr TierTexts kPlaceTexts = placeTexts();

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

constexpr std::uint64_t kNameKey = 0x6E616D6573ULL;       // "names"
constexpr std::uint64_t kHexTierKey = 0x68657874ULL;      // "hext"
constexpr std::uint64_t kHexOrderKey = 0x6865786FULL;     // "hexo"
constexpr std::uint64_t kRegionTierKey = 0x72656774ULL;   // "regt"
constexpr std::uint64_t kRegionOrderKey = 0x7265676FULL;  // "rego"
constexpr int kRegions = kSubsectorCount + 1;             // the sector's own name last

// The tier of a roll from 0 to 99, by the tiers' weights.
constexpr auto kTierOfRoll = [] {
  std::array<std::uint8_t, 100> tiers{};
  std::size_t roll = 0;
  for (int tier = 0; tier < kNameTiers; ++tier) {
    for (std::uint64_t i = 0; i < kTiers[tier].weight; ++i)
      tiers[roll++] = static_cast<std::uint8_t>(tier);
  }
  return tiers;
}();
int tierOfRoll(std::uint64_t roll) { return kTierOfRoll[roll]; }

void startKeyedNames(HexNames& names, std::uint64_t runSeed, std::uint64_t tierUse,
                     std::uint64_t orderUse) {
  names.tierKey = keyedStream(runSeed, tierUse).state;
  RunStream orderDraws = keyedStream(runSeed, orderUse);
  for (int tier = 0; tier < kNameTiers; ++tier) {
    names.orders[tier] = keyedPermutation(nameTierSize(tier), nextDraw(orderDraws));
  }
}

NameText slotName(const HexNames& names, std::uint64_t slot, std::uint64_t slotCount) {
  // The slot's draw of the tier stream, as if drawn slot + 1 times; 0 to 99
  // by multiply-shift (a bias of 100 in 2^64 is no matter here).
  __extension__ using Wide = unsigned __int128;
  RunStream draw{names.tierKey + slot * 0x9E3779B97F4A7C15ULL};
  const auto roll = static_cast<std::uint64_t>(static_cast<Wide>(nextDraw(draw)) * 100 >> 64);
  // Every tier holds more than a sector, and fit names of every slot.
  for (int tier = tierOfRoll(roll);; tier = (tier + 1) % kNameTiers) {
    const NamePermutation& order = names.orders[tier];
    for (std::uint64_t number = slot; number < order.size; number += slotCount) {
      NameText name = composedName(tier, permuted(order, number));
      if (nameIsFit(name.view())) return name;
    }
  }
}

// A round's function: the middle bits of a keyed product.
std::uint64_t roundOf(std::uint64_t half, std::uint64_t key, std::uint64_t mask) {
  return ((half ^ key) * 0x9E3779B97F4A7C15ULL >> 32) & mask;
}

// The rounds change the high and the low half in turn.
std::uint64_t feistel(const NamePermutation& permutation, std::uint64_t value) {
  const std::uint64_t lowMask = (std::uint64_t{1} << permutation.lowBits) - 1;
  const std::uint64_t highMask = (std::uint64_t{1} << permutation.highBits) - 1;
  std::uint64_t high = value >> permutation.lowBits;
  std::uint64_t low = value & lowMask;
  high ^= roundOf(low, permutation.keys[0], highMask);
  low ^= roundOf(high, permutation.keys[1], lowMask);
  high ^= roundOf(low, permutation.keys[2], highMask);
  low ^= roundOf(high, permutation.keys[3], lowMask);
  return high << permutation.lowBits | low;
}

}  // namespace

NamePermutation keyedPermutation(std::uint64_t size, std::uint64_t key) {
  NamePermutation permutation;
  permutation.size = size;
  const int bits = static_cast<int>(std::bit_width(size - 1));
  permutation.lowBits = bits / 2;
  permutation.highBits = bits - bits / 2;
  RunStream stream{key};
  for (std::uint64_t& roundKey : permutation.keys) roundKey = nextDraw(stream);
  return permutation;
}

std::uint64_t permuted(const NamePermutation& permutation, std::uint64_t index) {
  // Feistel's own domain holds less than twice the size: few steps.
  do {
    index = feistel(permutation, index);
  } while (index >= permutation.size);
  return index;
}

std::uint64_t nameTierSize(int tier) { return tierSize(kTiers[tier]); }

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

NameText composedName(int tier, std::uint64_t index) {
  // Each part is copied whole, four bytes, the next one overwriting what is
  // past its letters; the name's length tells where it ends.
  char letters[kLongestName + sizeof(PartText)]{};
  std::size_t length = 0;
  for (const PlaceTexts& place : kPlaceTexts[tier]) {
    if (place.count == 0) break;
    const PartText& text = place.texts[index % place.count];
    index /= place.count;
    std::memcpy(letters + length, &text, sizeof text);
    length += text.length;
  }
  letters[0] = static_cast<char>(letters[0] - 'a' + 'A');
  NameText name;
  std::memcpy(name.letters.data(), letters, kLongestName);
  name.length = static_cast<std::uint8_t>(length);
  return name;
}

void startWorldNames(WorldNames& names, std::uint64_t runSeed) {
  names = WorldNames{};
  names.tierDraws = keyedStream(runSeed, kNameKey);
  for (int tier = 0; tier < kNameTiers; ++tier) {
    names.orders[tier] = keyedPermutation(nameTierSize(tier), nextDraw(names.tierDraws));
  }
}

NameText nextWorldName(WorldNames& names) {
  int tier = tierOfRoll(drawBelow(names.tierDraws, 100));
  // Full tiers pass the world on; all of them hold more fit names than a
  // batch.
  for (;;) {
    while (names.used[tier] == names.orders[tier].size) tier = (tier + 1) % kNameTiers;
    NameText name = composedName(tier, permuted(names.orders[tier], names.used[tier]++));
    if (nameIsFit(name.view())) return name;
  }
}

void startHexNames(HexNames& names, std::uint64_t runSeed) {
  startKeyedNames(names, runSeed, kHexTierKey, kHexOrderKey);
}

NameText hexWorldName(const HexNames& names, int sectorHexIndex) {
  return slotName(names, static_cast<std::uint64_t>(sectorHexIndex), kSectorHexes);
}

namespace {

NameText regionName(std::uint64_t runSeed, int region) {
  HexNames names;
  startKeyedNames(names, runSeed, kRegionTierKey, kRegionOrderKey);
  return slotName(names, static_cast<std::uint64_t>(region), kRegions);
}

}  // namespace

NameText subsectorName(std::uint64_t runSeed, int subsector) {
  return regionName(runSeed, subsector);
}

NameText sectorName(std::uint64_t runSeed) { return regionName(runSeed, kSubsectorCount); }
