/*
 * Converts between world values and their short written forms: digits, base letters, trade
 * remarks, zone and nature names, and words typed for a setting. Writers named put... fill room
 * the caller provides and return the place after the last byte, so calls can be chained. Parsers
 * return nullopt for text they don't accept. Several tables are indexed directly by a value or by
 * combined flags, so the order of their entries carries meaning.
 */
#include "report/world_words.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "generation/profile_digits.h"

namespace {

constexpr std::string_view kEHexDigits = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kNatureWords[] = {"backwater", "standard", "mature", "cluster"};
constexpr std::string_view kDensityWords[] = {"rift", "sparse", "standard", "dense"};
constexpr std::uint16_t kSixths = 6;
constexpr std::uint16_t kPercent = 100;

// A decimal number from 0 to `most`, digits only.
std::optional<unsigned> smallDecimal(std::string_view text, unsigned most) {
  unsigned value = 0;
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checked after every digit, so a long text is refused before `value` can overflow: with
    // `most` at 100 it never passes 1009. Leading zeros are accepted.
    if (value > most) return std::nullopt;
  }
  return value;
}

}  // namespace

// The two alphabets part only up to 20; from 21 (M) on, both use the eHex digit.
char profileDigitOf(int value) { return value <= 20 ? profileDigit(value) : eHexDigit(value); }

char eHexDigit(int value) {
  if (value < 0 || value >= static_cast<int>(kEHexDigits.size())) return '?';
  return kEHexDigits[static_cast<std::size_t>(value)];
}

// Capitals only: a small letter, I, O or '?' gives nullopt.
std::optional<int> eHexValue(char digit) {
  const std::size_t at = kEHexDigits.find(digit);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<int>(at);
}

namespace {

// A UWP digit a look-up, in each alphabet, by the value's low byte: 0 to
// 33, kDigitPlaceholder (X) and kDigitNotKnown ('?'); '?' for the rest (no
// value held is past a byte either way). Made as the program starts, so
// that a look-up asks nothing first.
const auto kUwpDigits = [] {
  std::array<std::array<char, 256>, 2> digits{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    // Undoes the cast to a byte made in putUwp: a value of -1 arrives there as 255 and is turned
    // back into -1 here, so negative values get their own entries.
    const int value = byte < 128 ? static_cast<int>(byte) : static_cast<int>(byte) - 256;
    digits[0][byte] = value == kDigitPlaceholder ? 'X' : profileDigitOf(value);
    digits[1][byte] = value == kDigitPlaceholder ? 'X' : eHexDigit(value);
  }
  return digits;
}();

}  // namespace

// Writes kUwpLength characters without a terminating zero; the caller provides the room. The first
// six values stand before the dash, the seventh after it.
char* putUwp(char* at, const Uwp& uwp, DigitAlphabet alphabet) {
  const auto& digits = kUwpDigits[alphabet == DigitAlphabet::Profile ? 0 : 1];
  const auto digit = [&](std::int16_t value) { return digits[static_cast<std::uint8_t>(value)]; };
  const auto& v = uwp.values;
  const std::array<char, kUwpLength> text = {uwp.starport, digit(v[0]), digit(v[1]),
                                             digit(v[2]),  digit(v[3]), digit(v[4]),
                                             digit(v[5]),  '-',         digit(v[6])};
  std::memcpy(at, text.data(), text.size());
  return at + kUwpLength;
}

std::array<char, kUwpLength> uwpText(const Uwp& uwp, DigitAlphabet alphabet) {
  std::array<char, kUwpLength> text{};
  putUwp(text.data(), uwp, alphabet);
  return text;
}

std::string_view profileBaseLetters(bool naval, bool scout, bool nonMilitary) {
  static constexpr std::string_view kLettersOf[] = {"", "S", "N", "A", "M", "SM", "NM", "AM"};
  // Each flag adds its own bit, so every combination has one entry: naval and non-military give 4
  // + 2 = 6, "NM". Naval and scout together give 3, the single letter "A".
  return kLettersOf[(nonMilitary ? 4 : 0) + (naval ? 2 : 0) + (scout ? 1 : 0)];
}

std::string_view fieldBaseCodes(bool naval, bool scout) {
  static constexpr std::string_view kCodesOf[] = {"", "S", "N", "NS"};
  // Unlike the profile letters, naval and scout together stay two letters here.
  return kCodesOf[(naval ? 2 : 0) + (scout ? 1 : 0)];
}

void takeTradeRemarks(const std::array<std::int16_t, kTradeCodeCount>& flags,
                      std::string& remarks) {
  // Made in place and taken whole, so that the string grows once.
  static constexpr auto kLetters = [] {
    // Two letters per code, placed by the code's enum value, because the loop below uses one index
    // for both the flags and the letters.
    std::array<char, 2 * static_cast<std::size_t>(kTradeCodeCount)> letters{};
    for (const TradeCode code : kAllTradeCodes) {
      const auto at = 2 * static_cast<std::size_t>(code);
      letters[at] = tradeCodeText(code)[0];
      letters[at + 1] = tradeCodeText(code)[1];
    }
    return letters;
  }();
  char text[3 * kTradeCodeCount];
  char* end = text;
#pragma GCC unroll 15
  for (std::size_t code = 0; code < kTradeCodeCount; ++code) {
    if (flags[code] != 1) continue;
    end[0] = kLetters[2 * code];
    end[1] = kLetters[2 * code + 1];
    end[2] = ' ';
    end += 3;
  }
  // Cleared and appended, keeping the string's room.
  remarks.clear();
  // Leaves out the blank after the last code: two codes write 6 characters and 5 are taken. With
  // none set, end - 1 - text would be -1, a huge size once cast, hence the 0.
  remarks.append(text, static_cast<std::size_t>(end == text ? 0 : end - 1 - text));
}

std::string tradeRemarks(const std::array<std::int16_t, kTradeCodeCount>& flags) {
  std::string remarks;
  takeTradeRemarks(flags, remarks);
  return remarks;
}

std::array<char, 3> pbgText(int populationMultiplier, int planetoidBelts, int gasGiants) {
  return {eHexDigit(populationMultiplier), eHexDigit(planetoidBelts), eHexDigit(gasGiants)};
}

// 'G' gives an empty text, as does anything but a capital letter or '?'. The view points into
// constant data and stays valid.
std::string_view zoneCode(char zone) {
  if (zone == '?') return "?";
  if (zone == 'G' || zone < 'A' || zone > 'Z') return {};
  return kLetters.substr(static_cast<std::size_t>(zone - 'A'), 1);
}

std::string_view natureName(std::int16_t nature) {
  switch (nature) {
    case Backwater: return "Backwater";
    case Standard: return "Standard";
    case Mature: return "Mature";
    case Cluster: return "Cluster";
    default: return "";
  }
}

namespace {

constexpr std::uint32_t kEightDigits = 100000000;

// The two digits of a number below 100.
const char* digitPair(std::uint32_t value) { return kDigitPairs.data() + 2 * std::size_t{value}; }

// Four digits of a number below 10^4, as two pairs.
void putFourDigits(char* at, std::uint32_t value) {
  std::memcpy(at, digitPair(value / 100), 2);
  std::memcpy(at + 2, digitPair(value % 100), 2);
}

// Eight digits of a number below 10^8, in 32-bit steps.
void putEightDigits(char* at, std::uint32_t value) {
  putFourDigits(at, value / 10000);
  putFourDigits(at + 4, value % 10000);
}

}  // namespace

// Writes no leading zeros and no terminating zero; the largest value needs 20 bytes.
char* putDecimal(char* at, std::uint64_t value) {
  // How many digits: from the bits, then one power of ten to compare with.
  static constexpr auto kPowers = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
      entry = power;
      // After the last entry, 10^19, this wraps around, which is defined for unsigned numbers; the
      // wrapped value is never stored.
      power *= 10;
    }
    return powers;
  }();
  // The guess is the digit count or one below it, and the comparison settles which. For 999 and
  // 1000 it is 3: 999 is below 10^3 and keeps 3 digits, 1000 gets 4. `value | 1` gives zero its
  // one digit.
  const auto guess = static_cast<int>((std::bit_width(value | 1) * 1233) >> 12);  // log10 of 2^bits
  const int digits = guess + ((value | 1) >= kPowers[static_cast<std::size_t>(guess)] ? 1 : 0);
  char* const end = at + digits;
  char* next = end;
  // Fills from the right, eight digits at a time, zeros included: 1200000034 writes "00000034" and
  // leaves 12. What remains is below 10^8 and fits 32 bits.
  while (value >= kEightDigits) {
    next -= 8;
    putEightDigits(next, static_cast<std::uint32_t>(value % kEightDigits));
    value /= kEightDigits;
  }
  auto rest = static_cast<std::uint32_t>(value);
  while (rest >= 100) {
    next -= 2;
    std::memcpy(next, digitPair(rest % 100), 2);
    rest /= 100;
  }
  // One or two leading digits are left: 12345 has written "45" and "23" and ends with the single
  // 1.
  if (rest >= 10) {
    std::memcpy(next - 2, digitPair(rest), 2);
  } else {
    next[-1] = static_cast<char>('0' + rest);
  }
  return end;
}

bool sameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  const auto lower = [](char c) {
    // Folds only A to Z, whatever the locale; other bytes must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower(word[i])) return false;
  }
  return true;
}

std::optional<std::int16_t> natureFromWord(std::string_view text) {
  for (std::int16_t i = 0; i < 4; ++i) {
    // The word's position plus one is the nature's number, so "mature" and "3" give the same
    // result.
    if (sameWord(text, kNatureWords[i])) return static_cast<std::int16_t>(i + 1);
  }
  if (const auto number = smallDecimal(text, Cluster); number && *number >= Backwater) {
    return static_cast<std::int16_t>(*number);
  }
  return std::nullopt;
}

std::optional<char> starportFromWord(std::string_view text) {
  // '\0' is a valid answer meaning that the starport is to be rolled. Callers must tell it from
  // nullopt, which means the word was not understood.
  if (sameWord(text, "roll")) return '\0';
  for (const char letter : std::string_view("ABCDEX")) {
    if (text.size() == 1 && (text[0] == letter || text[0] == letter - 'A' + 'a')) return letter;
  }
  return std::nullopt;
}

std::optional<Density> densityFromWord(std::string_view text) {
  for (std::uint16_t i = 0; i < 4; ++i) {
    // Words become chances in six, numbers chances in a hundred: "standard" is 3 in 6, "50" is 50
    // in 100. "0" is accepted; "50%" is not, since only digits count.
    if (sameWord(text, kDensityWords[i]))
      return Density{static_cast<std::uint16_t>(i + 1), kSixths};
  }
  if (const auto percent = smallDecimal(text, kPercent)) {
    return Density{static_cast<std::uint16_t>(*percent), kPercent};
  }
  return std::nullopt;
}

std::string densityWords(const Density& density) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, density.chances).ptr;
  const std::string_view chances(digits, static_cast<std::size_t>(end - digits));
  // The range check keeps the index within the four words: 3 in 6 reads "standard (3 in 6)", and
  // 50 in 100 reads "50 %".
  if (density.outOf == kSixths && density.chances >= 1 && density.chances <= 4) {
    return std::string(kDensityWords[density.chances - 1]) + " (" + std::string(chances) + " in 6)";
  }
  return std::string(chances) + " %";
}
