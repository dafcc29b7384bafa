#include "sector/name_filter.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "listed_words.h"

namespace {

constexpr std::string_view kStems[] = {
    "cunt",  "fuck",   "shit", "nigg",  "nigr", "nazi",  "rape",   "slut", "whore",
    "fag",   "kike",   "porn", "twat",  "wank", "cock",  "dick",   "piss", "semen",
    "bitch", "retard", "spic", "chink", "paki", "negro", "hitler",
};

constexpr char folded(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Whether `text` from `at` on starts with `part` (lower case), without case.
constexpr bool holdsAt(std::string_view text, std::size_t at, std::string_view part) {
  if (text.size() - at < part.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (folded(text[at + i]) != part[i]) return false;
  }
  return true;
}

// The text's characters as five bits each, the last twelve in a number: the
// low five bits of an ASCII letter are the same in either case. Other
// characters fall on some letter's bits too, so a match of these codes only
// says where to compare the letters themselves.
constexpr std::uint64_t shifted(std::uint64_t codes, char letter) {
  return codes << 5 | (static_cast<unsigned char>(letter) & 31U);
}

// The first three letters of each stem, one bit each among the 2^15 codes of
// three characters. Stems are letters, none with code 0, so the codes of a
// text's first one or two characters alone never match.
constexpr unsigned kTriple = (1U << 15) - 1;
using TripleSet = std::array<std::uint64_t, (kTriple + 1) / 64>;
constexpr TripleSet stemStarts() {
  TripleSet set{};
  for (const std::string_view stem : kStems) {
    std::uint64_t codes = 0;
    for (std::size_t i = 0; i < 3; ++i) codes = shifted(codes, stem[i]);
    set[codes / 64] |= std::uint64_t{1} << (codes % 64);
  }
  return set;
}
constexpr TripleSet kStemStarts = stemStarts();

// The listed words in an open-addressed table by a hash of their codes, at
// most half full. Each slot holds a word's place in the list, plus one; 0
// when empty.
constexpr std::size_t kWordCount = std::size(kListedWords);
constexpr int kSlotBits = [] {
  int bits = 6;
  while ((std::size_t{1} << bits) < 2 * kWordCount) ++bits;
  return bits;
}();
constexpr std::size_t kSlotMask = (std::size_t{1} << kSlotBits) - 1;
constexpr std::size_t firstSlot(std::uint64_t codes, std::size_t length) {
  return ((codes ^ length) * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits);
}

using WordSlots = std::array<std::uint16_t, kSlotMask + 1>;
static_assert(kWordCount < 65535, "a word's place fits a slot");
constexpr WordSlots wordSlots() {
  WordSlots slots{};
  for (std::size_t word = 0; word < kWordCount; ++word) {
    std::uint64_t codes = 0;
    for (const char letter : kListedWords[word]) codes = shifted(codes, letter);
    std::size_t slot = firstSlot(codes, kListedWords[word].size());
    while (slots[slot] != 0) slot = (slot + 1) & kSlotMask;
    slots[slot] = static_cast<std::uint16_t>(word + 1);
  }
  return slots;
}
constexpr WordSlots kWordSlots = wordSlots();

}  // namespace

bool nameIsFit(std::string_view name) {
  // One pass for both: where three codes start a stem, and the codes for
  // the hash. A stem starts at the third character at the earliest.
  std::uint64_t codes = 0;
  std::size_t end = 0;
  for (; end < 2 && end < name.size(); ++end) codes = shifted(codes, name[end]);
  for (; end < name.size(); ++end) {
    codes = shifted(codes, name[end]);
    const unsigned triple = codes & kTriple;
    if ((kStemStarts[triple / 64] >> (triple % 64) & 1U) == 0) continue;
    for (const std::string_view stem : kStems) {
      if (holdsAt(name, end - 2, stem)) return false;
    }
  }
  for (std::size_t slot = firstSlot(codes, name.size()); kWordSlots[slot] != 0;
       slot = (slot + 1) & kSlotMask) {
    const std::string_view word = kListedWords[kWordSlots[slot] - 1];
    if (word.size() == name.size() && holdsAt(name, 0, word)) return false;
  }
  return true;
}
