#include "sector/name_filter.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "listed_words.h"
#include "name_stems.h"

namespace {

// Words of this many characters or more are left out wherever they stand.
constexpr std::size_t kHeldLength = 4;

constexpr std::size_t kListedCount = std::size(kListedWords);
constexpr std::size_t kWordCount = kListedCount + std::size(kNameStems);
constexpr std::string_view wordAt(std::size_t index) {
  return index < kListedCount ? kListedWords[index] : kNameStems[index - kListedCount];
}

constexpr char folded(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Whether `text` from `at` on starts with `word` (lower case), without case.
constexpr bool holdsAt(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (folded(text[at + i]) != word[i]) return false;
  }
  return true;
}

// Four characters as five bits each: the low five bits of an ASCII letter are
// the same in either case. Other characters fall on some letter's bits too,
// so a match of these codes only says where to compare the letters
// themselves.
constexpr std::uint32_t kFourCodes = (1U << 20) - 1;
constexpr std::uint32_t shifted(std::uint32_t codes, char letter) {
  return (codes << 5 | (static_cast<unsigned char>(letter) & 31U)) & kFourCodes;
}
constexpr std::uint32_t firstFour(std::string_view word) {
  std::uint32_t codes = 0;
  for (std::size_t i = 0; i < kHeldLength; ++i) codes = shifted(codes, word[i]);
  return codes;
}
constexpr std::uint32_t mixed(std::uint32_t codes) { return codes * 0x9E3779B1U; }

// The first four characters of every long word, one bit each among 2^14 by
// the top bits of their mix: a name's four characters whose bit is clear
// start none, and most are.
constexpr int kStartBits = 14;
using StartSet = std::array<std::uint64_t, (std::size_t{1} << kStartBits) / 64>;
constexpr StartSet wordStarts() {
  StartSet set{};
  for (std::size_t index = 0; index < kWordCount; ++index) {
    const std::string_view word = wordAt(index);
    if (word.size() < kHeldLength) continue;
    const std::uint32_t bit = mixed(firstFour(word)) >> (32 - kStartBits);
    set[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  return set;
}
constexpr StartSet kWordStarts = wordStarts();

// The long words in an open-addressed table by the mix of their first four
// characters, at most half full; each slot holds those codes and the word's
// place plus one (0 when empty).
constexpr int kSlotBits = [] {
  int bits = 6;
  while ((std::size_t{1} << bits) < 2 * kWordCount) ++bits;
  return bits;
}();
constexpr std::size_t kSlotMask = (std::size_t{1} << kSlotBits) - 1;
constexpr std::size_t firstSlot(std::uint32_t codes) { return mixed(codes) >> (32 - kSlotBits); }

struct WordSlot {
  std::uint32_t codes = 0;
  std::uint16_t word = 0;
};
static_assert(kWordCount < 65535, "a word's place fits a slot");
using WordSlots = std::array<WordSlot, kSlotMask + 1>;
constexpr WordSlots wordSlots() {
  WordSlots slots{};
  for (std::size_t index = 0; index < kWordCount; ++index) {
    const std::string_view word = wordAt(index);
    if (word.size() < kHeldLength) continue;
    const std::uint32_t codes = firstFour(word);
    std::size_t slot = firstSlot(codes);
    while (slots[slot].word != 0) slot = (slot + 1) & kSlotMask;
    slots[slot] = WordSlot{codes, static_cast<std::uint16_t>(index + 1)};
  }
  return slots;
}
constexpr WordSlots kWordSlots = wordSlots();

// Whether a long word starts at `at`, where the four characters have these codes.
bool holdsLongWordAt(std::string_view name, std::size_t at, std::uint32_t codes) {
  for (std::size_t slot = firstSlot(codes); kWordSlots[slot].word != 0;
       slot = (slot + 1) & kSlotMask) {
    if (kWordSlots[slot].codes == codes && holdsAt(name, at, wordAt(kWordSlots[slot].word - 1))) {
      return true;
    }
  }
  return false;
}

// The short words: only whole names, and their plurals, are left out.
constexpr std::size_t kShortCount = [] {
  std::size_t count = 0;
  for (std::size_t index = 0; index < kWordCount; ++index) {
    if (!wordAt(index).empty() && wordAt(index).size() < kHeldLength) ++count;
  }
  return count;
}();
constexpr auto kShortWords = [] {
  std::array<std::string_view, kShortCount> words{};
  std::size_t count = 0;
  for (std::size_t index = 0; index < kWordCount; ++index) {
    if (!wordAt(index).empty() && wordAt(index).size() < kHeldLength)
      words[count++] = wordAt(index);
  }
  return words;
}();
constexpr std::size_t kLongestPlural = kHeldLength - 1 + 2;  // a short word and "es"

// A short text as a number: its length and its characters without case.
constexpr std::uint32_t shortKey(std::string_view text) {
  std::uint32_t key = static_cast<std::uint32_t>(text.size());
  for (const char letter : text) key = key << 8 | static_cast<unsigned char>(folded(letter));
  return key;
}

// The keys of the short words, one bit each among 2^10 by their mix: a text
// whose bit is clear is none of them, and most are.
constexpr int kShortBits = 10;
constexpr std::uint32_t shortBit(std::uint32_t key) {
  return (key * 0x9E3779B1U) >> (32 - kShortBits);
}
using ShortSet = std::array<std::uint64_t, (std::size_t{1} << kShortBits) / 64>;
constexpr ShortSet kShortKeys = [] {
  ShortSet set{};
  for (const std::string_view word : kShortWords) {
    const std::uint32_t bit = shortBit(shortKey(word));
    set[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  return set;
}();

bool isShortWord(std::string_view text) {
  if (text.empty()) return false;
  const std::uint32_t key = shortKey(text);
  const std::uint32_t bit = shortBit(key);
  if ((kShortKeys[bit / 64] >> (bit % 64) & 1U) == 0) return false;
  for (const std::string_view word : kShortWords) {
    if (shortKey(word) == key) return true;
  }
  return false;
}

// The name, or the name without an ending s or es, is a short word.
bool isShortWordOrPlural(std::string_view name) {
  if (name.size() < kHeldLength && isShortWord(name)) return true;
  if (name.empty() || folded(name.back()) != 's') return false;
  name.remove_suffix(1);
  if (name.size() < kHeldLength && isShortWord(name)) return true;
  return !name.empty() && folded(name.back()) == 'e' &&
         isShortWord(name.substr(0, name.size() - 1));
}

}  // namespace

bool nameIsFit(std::string_view name) {
  std::uint32_t codes = 0;
  std::size_t end = 0;
  for (; end < kHeldLength - 1 && end < name.size(); ++end) codes = shifted(codes, name[end]);
  for (; end < name.size(); ++end) {
    codes = shifted(codes, name[end]);
    const std::uint32_t bit = mixed(codes) >> (32 - kStartBits);
    if ((kWordStarts[bit / 64] >> (bit % 64) & 1U) == 0) continue;
    if (holdsLongWordAt(name, end + 1 - kHeldLength, codes)) return false;
  }
  return name.size() > kLongestPlural || !isShortWordOrPlural(name);
}
