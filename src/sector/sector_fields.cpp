#include "sector/sector_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kQuotedCharacters = 24;
constexpr int kHighestDigit = 33;

// The number of each byte in an alphabet, -1 for none.
using DigitValues = std::array<std::int8_t, 256>;
DigitValues digitValues(DigitAlphabet alphabet) {
  DigitValues values{};
  values.fill(-1);
  for (int value = 0; value <= kHighestDigit; ++value) {
    const char digit = alphabet == DigitAlphabet::EHex ? eHexDigit(value) : profileDigitOf(value);
    values[static_cast<unsigned char>(digit)] = static_cast<std::int8_t>(value);
  }
  return values;
}
const DigitValues kEHexValues = digitValues(DigitAlphabet::EHex);
const DigitValues kProfileValues = digitValues(DigitAlphabet::Profile);

int digitValue(const DigitValues& values, char digit) {
  return values[static_cast<unsigned char>(digit)];
}

struct NamedColumn {
  std::string_view name;
  SectorColumn column;
};
constexpr NamedColumn kColumnNames[] = {
    {"Hex", SectorColumn::Hex},
    {"Name", SectorColumn::Name},
    {"UWP", SectorColumn::Uwp},
    {"Bases", SectorColumn::Bases},
    {"B", SectorColumn::Bases},
    {"NonMilitary", SectorColumn::NonMilitary},
    {"Remarks", SectorColumn::Remarks},
    {"Zone", SectorColumn::Zone},
    {"Z", SectorColumn::Zone},
    {"PBG", SectorColumn::Pbg},
    {"Allegiance", SectorColumn::Allegiance},
    {"A", SectorColumn::Allegiance},
    {"Stars", SectorColumn::Stars},
    {"Stellar", SectorColumn::Stars},
    {"Nature", SectorColumn::Nature},
    {"Seed", SectorColumn::Seed},
};

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

// The field without its blanks, and where it then starts.
inline std::string_view trimmedAt(std::string_view text, std::size_t& at) {
  if (text.empty() || (text.front() != ' ' && text.back() != ' ')) return text;
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  at += first;
  return text.substr(first, end - first);
}

// Eight decimal digits appended to the number, all in a word at once (on a
// little-endian machine: the first digit in the lowest byte); false when one
// is no digit.
bool addEightDigits(const char* digits, std::uint64_t& number) {
  std::uint64_t word = 0;
  std::memcpy(&word, digits, 8);
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
  // 0x30 to 0x39 only: the high nibble 3, and still 3 after adding 6.
  if ((word & kHighNibbles) != 0x3030303030303030ULL ||
      ((word + 0x0606060606060606ULL) & kHighNibbles) != 0x3030303030303030ULL) {
    return false;
  }
  word -= 0x3030303030303030ULL;
  word = word * 10 + (word >> 8);  // two digits in each even byte
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  word = ((word & kPairs) * (100 + (1000000ULL << 32)) +
          ((word >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
         32;
  number = number * 100000000 + (word & 0xFFFFFFFFULL);
  return true;
}

bool uwpShapeProblem(std::string_view text, std::size_t at, RowProblem& problem) {
  return rowProblem(problem, at,
                    "UWP " + quotedValue(text) +
                        " (a starport, six digits, '-' and the tech digit, such as A788899-C)");
}

std::string byteWords(unsigned char byte, const char* words) {
  char text[96];
  std::snprintf(text, sizeof text, words, byte);
  return text;
}

}  // namespace

bool rowProblem(RowProblem& problem, std::size_t at, std::string words) {
  problem.at = at;
  problem.words = std::move(words);
  return false;
}

std::string quotedValue(std::string_view text) {
  std::size_t end = 0;
  std::size_t characters = 0;
  while (end < text.size() && characters < kQuotedCharacters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  std::string quoted = "'";
  quoted += text.substr(0, end);
  quoted += end < text.size() ? "...'" : "'";
  return quoted;
}

SectorColumn columnNamed(std::string_view name, bool withLetters) {
  for (const NamedColumn& named : kColumnNames) {
    if ((withLetters || named.name.size() > 1) && sameLetters(name, named.name)) {
      return named.column;
    }
  }
  return SectorColumn::Other;
}

std::string_view columnName(SectorColumn column) {
  for (const NamedColumn& named : kColumnNames) {
    if (named.column == column) return named.name;
  }
  return "other";
}

std::string_view trimmedBlanks(std::string_view text) {
  std::size_t at = 0;
  return trimmedAt(text, at);
}

void assignItems(std::string& out, std::string_view text) {
  bool plain = text.empty() || (text.front() != ' ' && text.back() != ' ');
  for (std::size_t i = 1; plain && i < text.size(); ++i)
    plain = text[i] != ' ' || text[i - 1] != ' ';
  if (plain) {
    out.assign(text);
    return;
  }
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (!out.empty()) out += ' ';
    out.append(text.substr(at, end - at));
    at = end;
  }
}

bool readableText(std::string_view line, RowProblem& problem) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  std::size_t i = 0;
  // Eight bytes at a time while all are printable ASCII or tabs: the high
  // bit of each byte's lane tells one that is not (no lane carries into the
  // next).
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  while (i + 8 <= size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    const std::uint64_t low = word & kLowBits;
    const std::uint64_t blankOrMore = low + 0x6060606060606060ULL;
    const std::uint64_t delete_ = low + 0x0101010101010101ULL;
    const std::uint64_t tabless = word ^ 0x0909090909090909ULL;
    const std::uint64_t notTab = ((tabless & kLowBits) + kLowBits) | tabless;
    if (((word | delete_ | (~blankOrMore & notTab)) & kHighBits) != 0) break;
    i += 8;
  }
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead >= 0x20 && lead < 0x7F) {
      ++i;
      continue;
    }
    if (lead < 0x80) {
      if (lead == '\t') {
        ++i;
        continue;
      }
      return rowProblem(problem, i,
                        byteWords(lead,
                                  "a control character, 0x%02X (text without control "
                                  "characters; tabs only between fields)"));
    }
    // The shortest form only, no surrogates, nothing past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    bool valid = length > 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = bytes[i + k];
      valid = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    }
    if (!valid) {
      return rowProblem(problem, i, byteWords(lead, "byte 0x%02X not UTF-8 (text in UTF-8)"));
    }
    i += length;
  }
  return true;
}

bool looksBinary(std::span<const unsigned char> bytes) {
  std::size_t bad = 0;
  RowProblem problem;
  std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const unsigned char byte : bytes) {
    if (byte == 0) return true;
  }
  while (!rest.empty()) {
    if (readableText(rest, problem)) break;
    if (rest[problem.at] != '\n' && rest[problem.at] != '\r') ++bad;
    rest.remove_prefix(problem.at + 1);
  }
  return bad * 8 > bytes.size();
}

void clearWorld(SectorWorld& value) {
  value.hex.reset();
  value.name.clear();
  value.uwp = Uwp{};
  value.bases.clear();
  value.nonMilitaryBase = false;
  value.remarks.clear();
  value.zone = 'G';
  value.pbg.reset();
  value.allegiance.clear();
  value.stars.clear();
  value.seed.reset();
  value.nature = 0;
}

bool readHex(std::string_view text, std::size_t at, std::optional<Hex>& hex, RowProblem& problem) {
  text = trimmedAt(text, at);
  hex.reset();
  if (text.empty()) return true;
  hex = hexFromNumber(text);
  if (hex) return true;
  return rowProblem(problem, at,
                    "hex " + quotedValue(text) +
                        " (four digits from 0101 to 3240: the column 01 to 32, the row 01 to 40)");
}

bool readUwp(std::string_view text, std::size_t at, DigitAlphabet alphabet, Uwp& uwp,
             RowProblem& problem) {
  text = trimmedAt(text, at);
  if (text.empty()) return rowProblem(problem, at, "no UWP (a UWP such as A788899-C)");
  if (text.size() != kUwpLength || text[7] != '-') return uwpShapeProblem(text, at, problem);
  switch (text[0]) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'X':
    case 'F':
    case 'G':
    case 'H':
    case 'Y': break;
    default:
      if (static_cast<unsigned char>(text[0]) >= 0x80) return uwpShapeProblem(text, at, problem);
      return rowProblem(problem, at,
                        "starport " + quotedValue(text.substr(0, 1)) +
                            " (A, B, C, D, E or X, or a spaceport F, G, H or Y)");
  }
  uwp.starport = text[0];
  const DigitValues& values = alphabet == DigitAlphabet::EHex ? kEHexValues : kProfileValues;
  for (std::size_t i = 0; i < uwp.values.size(); ++i) {
    const std::size_t place = i < 6 ? i + 1 : i + 2;
    const int value = digitValue(values, text[place]);
    if (value < 0) {
      if (static_cast<unsigned char>(text[place]) >= 0x80) {
        return uwpShapeProblem(text, at, problem);
      }
      return rowProblem(problem, at + place,
                        "UWP digit " + quotedValue(text.substr(place, 1)) +
                            (alphabet == DigitAlphabet::EHex
                                 ? " (eHex: 0-9, A-H, J-N, P-Z)"
                                 : " (the profile line's digits: 0-9, A-J, L-N, P-Z)"));
    }
    uwp.values[i] = static_cast<std::int16_t>(value);
  }
  return true;
}

bool readPbg(std::string_view text, std::size_t at, std::optional<std::array<std::int16_t, 3>>& pbg,
             RowProblem& problem) {
  text = trimmedAt(text, at);
  pbg.reset();
  if (text.empty()) return true;
  std::array<std::int16_t, 3> counts{};
  bool valid = text.size() == counts.size();
  for (std::size_t i = 0; valid && i < counts.size(); ++i) {
    const int value = digitValue(kEHexValues, text[i]);
    valid = value >= 0;
    counts[i] = static_cast<std::int16_t>(value);
  }
  if (!valid) {
    return rowProblem(problem, at,
                      "PBG " + quotedValue(text) +
                          " (three eHex digits: population multiplier, planetoid belts, gas "
                          "giants)");
  }
  pbg = counts;
  return true;
}

bool readZone(std::string_view text, std::size_t at, char& zone, RowProblem& problem) {
  text = trimmedAt(text, at);
  zone = 'G';
  if (text.empty() || text == "-") return true;
  if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z') {
    zone = text[0];
    return true;
  }
  return rowProblem(
      problem, at,
      "zone " + quotedValue(text) + " (one letter, A amber or R red; empty or - for green)");
}

bool readNature(std::string_view text, std::size_t at, std::int16_t& nature, RowProblem& problem) {
  text = trimmedAt(text, at);
  nature = 0;
  if (text.empty()) return true;
  // The four names differ in length.
  std::int16_t named = 0;
  switch (text.size()) {
    case 9: named = Backwater; break;
    case 8: named = Standard; break;
    case 6: named = Mature; break;
    case 7: named = Cluster; break;
    default: break;
  }
  if (named != 0 && (text == natureName(named) || sameLetters(text, natureName(named)))) {
    nature = named;
    return true;
  }
  return rowProblem(problem, at,
                    "nature " + quotedValue(text) + " (Backwater, Standard, Mature or Cluster)");
}

bool readSeed(std::string_view text, std::size_t at, std::optional<std::uint64_t>& seed,
              RowProblem& problem) {
  text = trimmedAt(text, at);
  seed.reset();
  if (text.empty()) return true;
  // Digits only, at most the largest seed: nineteen digits cannot pass it,
  // a twentieth can.
  std::uint64_t value = 0;
  bool valid = text.size() <= 20;
  const std::size_t safe = std::min<std::size_t>(text.size(), 19);
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; valid && i + 8 <= safe; i += 8) valid = addEightDigits(text.data() + i, value);
  }
  for (; valid && i < safe; ++i) {
    const auto digit = static_cast<unsigned>(text[i] - '0');
    valid = digit <= 9;
    value = value * 10 + digit;
  }
  if (valid && text.size() == 20) {
    const auto digit = static_cast<unsigned>(text[19] - '0');
    valid = digit <= 9 && value <= (UINT64_MAX - digit) / 10;
    value = value * 10 + digit;
  }
  if (!valid) {
    return rowProblem(problem, at,
                      "seed " + quotedValue(text) +
                          " (a whole number from 0 to 18446744073709551615, digits only)");
  }
  seed = value;
  return true;
}

bool readNonMilitary(std::string_view text, std::size_t at, bool& base, RowProblem& problem) {
  text = trimmedAt(text, at);
  base = sameLetters(text, "yes");
  if (text.empty() || base) return true;
  return rowProblem(problem, at, "NonMilitary " + quotedValue(text) + " (yes, or empty for none)");
}

// The older table's letters: A for naval and scout, N, S, then M for the
// non-military base. Another letter is kept as it is.
void assignOlderBases(std::string_view text, SectorWorld& value) {
  bool naval = false;
  bool scout = false;
  value.nonMilitaryBase = false;
  std::size_t others = 0;
  for (const char c : text) {
    if (c == 'A' || c == 'N') naval = true;
    if (c == 'A' || c == 'S') scout = true;
    if (c == 'M') value.nonMilitaryBase = true;
    if (c != 'A' && c != 'N' && c != 'S' && c != 'M') ++others;
  }
  value.bases = fieldBaseCodes(naval, scout);
  if (others == 0) return;
  for (const char c : text) {
    if (c != 'A' && c != 'N' && c != 'S' && c != 'M') value.bases += c;
  }
}
