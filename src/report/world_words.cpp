#include "report/world_words.h"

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
    if (value > most) return std::nullopt;
  }
  return value;
}

}  // namespace

char profileDigitOf(int value) { return value <= 20 ? profileDigit(value) : eHexDigit(value); }

char eHexDigit(int value) {
  if (value < 0 || value >= static_cast<int>(kEHexDigits.size())) return '?';
  return kEHexDigits[static_cast<std::size_t>(value)];
}

std::optional<int> eHexValue(char digit) {
  const std::size_t at = kEHexDigits.find(digit);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<int>(at);
}

std::array<char, kUwpLength> uwpText(const Uwp& uwp, DigitAlphabet alphabet) {
  std::array<char, kUwpLength> text{};
  text[0] = uwp.starport;
  for (std::size_t i = 0; i < uwp.values.size(); ++i) {
    const char digit = alphabet == DigitAlphabet::Profile ? profileDigitOf(uwp.values[i])
                                                          : eHexDigit(uwp.values[i]);
    text[i < 6 ? i + 1 : i + 2] = digit;
  }
  text[7] = '-';
  return text;
}

std::string_view profileBaseLetters(bool naval, bool scout, bool nonMilitary) {
  constexpr std::string_view kLettersOf[] = {"", "S", "N", "A", "M", "SM", "NM", "AM"};
  return kLettersOf[(nonMilitary ? 4 : 0) + (naval ? 2 : 0) + (scout ? 1 : 0)];
}

std::string_view fieldBaseCodes(bool naval, bool scout) {
  constexpr std::string_view kCodesOf[] = {"", "S", "N", "NS"};
  return kCodesOf[(naval ? 2 : 0) + (scout ? 1 : 0)];
}

void takeTradeRemarks(const std::array<std::int16_t, kTradeCodeCount>& flags,
                      std::string& remarks) {
  // Made in place and taken whole: a string grown code by code cost five
  // times the instructions.
  char text[3 * kTradeCodeCount];
  char* end = text;
  for (const TradeCode code : kAllTradeCodes) {
    if (flags[static_cast<std::size_t>(code)] != 1) continue;
    const std::string_view letters = tradeCodeText(code);
    *end++ = letters[0];
    *end++ = letters[1];
    *end++ = ' ';
  }
  remarks.assign(text, end == text ? end : end - 1);
}

std::string tradeRemarks(const std::array<std::int16_t, kTradeCodeCount>& flags) {
  std::string remarks;
  takeTradeRemarks(flags, remarks);
  return remarks;
}

std::array<char, 3> pbgText(int populationMultiplier, int planetoidBelts, int gasGiants) {
  return {eHexDigit(populationMultiplier), eHexDigit(planetoidBelts), eHexDigit(gasGiants)};
}

std::string_view zoneCode(char zone) {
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

char* putDecimal(char* at, std::uint64_t value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[20];
  char* start = digits + sizeof digits;
  while (value >= 100) {
    const std::uint64_t pair = value % 100;
    value /= 100;
    start -= 2;
    start[0] = kPairs[2 * pair];
    start[1] = kPairs[2 * pair + 1];
  }
  if (value >= 10) {
    start -= 2;
    start[0] = kPairs[2 * value];
    start[1] = kPairs[2 * value + 1];
  } else {
    *--start = static_cast<char>('0' + value);
  }
  const auto length = static_cast<std::size_t>(digits + sizeof digits - start);
  std::memcpy(at, start, length);
  return at + length;
}

bool sameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

std::optional<std::int16_t> natureFromWord(std::string_view text) {
  for (std::int16_t i = 0; i < 4; ++i) {
    if (sameWord(text, kNatureWords[i])) return static_cast<std::int16_t>(i + 1);
  }
  if (const auto number = smallDecimal(text, Cluster); number && *number >= Backwater) {
    return static_cast<std::int16_t>(*number);
  }
  return std::nullopt;
}

std::optional<char> starportFromWord(std::string_view text) {
  if (sameWord(text, "roll")) return '\0';
  for (const char letter : std::string_view("ABCDEX")) {
    if (text.size() == 1 && (text[0] == letter || text[0] == letter - 'A' + 'a')) return letter;
  }
  return std::nullopt;
}

std::optional<Density> densityFromWord(std::string_view text) {
  for (std::uint16_t i = 0; i < 4; ++i) {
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
  if (density.outOf == kSixths && density.chances >= 1 && density.chances <= 4) {
    return std::string(kDensityWords[density.chances - 1]) + " (" + std::string(chances) + " in 6)";
  }
  return std::string(chances) + " %";
}
