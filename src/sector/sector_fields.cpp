/*
 * Turns the text of single fields into the values of a SectorWorld, keeping no state but constant
 * lookup tables. A reader trims the blanks, moving the byte offset along so that a problem points
 * at the text itself, then checks and stores the value. A bad value goes through rowProblem, which
 * fills the caller's RowProblem and gives the false that the reader returns. An empty field is
 * accepted as nothing known or as the default, except for the UWP, which a row must have. The two
 * functions for bases accept whatever they are given.
 */
#include "sector/sector_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "sector/file_text.h"

namespace {

constexpr std::size_t kQuotedCharacters = 24;
constexpr int kHighestDigit = 33;
// In a table of digits: no digit.
constexpr std::int8_t kNoDigit = -128;

// The number of each byte as a UWP digit, kNoDigit for none: '?' not known,
// X the placeholder.
using DigitValues = std::array<std::int8_t, 256>;
DigitValues digitValues(UwpDigits digits) {
  DigitValues values{};
  values.fill(kNoDigit);
  for (int value = 0; value <= kHighestDigit; ++value) {
    const char digit = digits == UwpDigits::Profile ? profileDigitOf(value) : eHexDigit(value);
    values[static_cast<unsigned char>(digit)] = static_cast<std::int8_t>(value);
  }
  if (digits == UwpDigits::Legacy) values['I'] = 18;
  values['?'] = kDigitNotKnown;
  // Must follow the loop, which gives X its eHex number 31; kPbgValues puts that 31 back for its
  // own use.
  values['X'] = kDigitPlaceholder;
  return values;
}
const DigitValues kEHexValues = digitValues(UwpDigits::EHex);
const DigitValues kLegacyValues = digitValues(UwpDigits::Legacy);
const DigitValues kProfileValues = digitValues(UwpDigits::Profile);

int digitValue(const DigitValues& values, char digit) {
  // The cast keeps a byte of 0x80 or more from becoming a negative index where char is signed.
  return values[static_cast<unsigned char>(digit)];
}

// A PBG digit: eHex (X is 31, no placeholder), or '?' not known.
const DigitValues kPbgValues = [] {
  DigitValues values = digitValues(UwpDigits::EHex);
  values['X'] = 31;
  return values;
}();

// The field without its blanks, and where it then starts.
inline std::string_view trimmedAt(std::string_view text, std::size_t& at) {
  // Testing for empty comes first, as front and back need at least one character.
  if (text.empty() || (text.front() != ' ' && text.back() != ' ')) return text;
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  // A field of three blanks at byte 10 comes back empty with the offset at 13.
  at += first;
  return text.substr(first, end - first);
}

// Eight decimal digits appended to the number, all in a word at once (on a
// little-endian machine: the first digit in the lowest byte); false when one
// is no digit.
bool addEightDigits(const char* digits, std::uint64_t& number) {
  std::uint64_t word = 0;
  std::memcpy(&word, digits, 8);
  // The second test catches 0x3A to 0x3F: ':' is 0x3A and becomes 0x40. It runs only when every
  // high nibble is 3, so no byte carries into the next.
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
  // 0x30 to 0x39 only: the high nibble 3, and still 3 after adding 6.
  if ((word & kHighNibbles) != 0x3030303030303030ULL ||
      ((word + 0x0606060606060606ULL) & kHighNibbles) != 0x3030303030303030ULL) {
    return false;
  }
  word -= 0x3030303030303030ULL;
  // A byte holds at most 9 * 10 + 9 = 99 here, so nothing carries between bytes.
  word = word * 10 + (word >> 8);  // two digits in each even byte
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  // The upper half of the sum collects the four pairs by weight: 12345678 gives 12 * 1000000 + 34
  // * 10000 + 56 * 100 + 78. The lower half stays below 10000 and cannot carry into it.
  word = ((word & kPairs) * (100 + (1000000ULL << 32)) +
          ((word >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
         32;
  // The number is changed only here, after the checks, so a failed call leaves it as it was.
  number = number * 100000000 + (word & 0xFFFFFFFFULL);
  return true;
}

bool uwpShapeProblem(std::string_view text, std::size_t at, RowProblem& problem) {
  return rowProblem(problem, at, "UWP " + quotedValue(text),
                    "a starport, six digits, '-' and the tech digit, such as A788899-C");
}

}  // namespace

bool rowProblem(RowProblem& problem, std::size_t at, std::string what, std::string expected) {
  problem.at = at;
  problem.what = std::move(what);
  problem.expected = std::move(expected);
  return false;
}

std::string quotedValue(std::string_view text) {
  std::size_t end = 0;
  std::size_t characters = 0;
  // Counts a lead byte with its UTF-8 continuation bytes (10xxxxxx) as one character, so the cut
  // never splits one. A text of exactly 24 characters is shown whole, without the dots.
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

// Does not measure the text itself: checkTextLength calls it once the limit is passed.
bool textTooLong(std::string_view text, std::size_t at, std::string_view what,
                 RowProblem& problem) {
  return rowProblem(problem, at,
                    std::string(what) + " of " + std::to_string(text.size()) + " bytes",
                    "at most " + std::to_string(kLongestText) + " bytes");
}

// Each field is reset by hand, so a field added to SectorWorld needs its line here, or a reused
// world carries the value of an earlier row.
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
  value.kept.clear();
}

bool readHex(std::string_view text, std::size_t at, std::optional<Hex>& hex, RowProblem& problem) {
  text = trimmedAt(text, at);
  // Reset before parsing, so an empty or refused field leaves no earlier hex behind. A world
  // without a hex is valid, but routesOf leaves it out.
  hex.reset();
  if (text.empty()) return true;
  hex = hexFromNumber(text);
  if (hex) return true;
  return rowProblem(problem, at, "hex " + quotedValue(text),
                    "four digits from 0101 to 3240: the column 01 to 32, the row 01 to 40");
}

namespace {

// The starports of a UWP: A-E, X, the spaceports F, G, H and Y, and '?'.
constexpr auto kStarports = [] {
  std::array<bool, 256> starports{};
  for (const char c : std::string_view("ABCDEXFGHY?"))
    starports[static_cast<unsigned char>(c)] = true;
  return starports;
}();

// What is wrong in a UWP of the right shape whose starport or a digit is
// none.
[[gnu::noinline]] bool uwpDigitProblem(std::string_view text, std::size_t at, UwpDigits digits,
                                       const DigitValues& values, RowProblem& problem) {
  if (!kStarports[static_cast<unsigned char>(text[0])]) {
    // A byte of 0x80 or more is part of a longer character; quoting it alone would cut that
    // character, so the whole field is shown instead.
    if (static_cast<unsigned char>(text[0]) >= 0x80) return uwpShapeProblem(text, at, problem);
    return rowProblem(problem, at, "starport " + quotedValue(text.substr(0, 1)),
                      "A, B, C, D, E or X, or a spaceport F, G, H or Y; ? where not known");
  }
  // The search has no bound of its own: it ends because the caller has found a digit that is none,
  // and it steps over the '-' at 7. In A78I899-C read as eHex it stops at 3, the I.
  std::size_t place = 1;
  while (place == 7 || digitValue(values, text[place]) != kNoDigit) ++place;
  if (static_cast<unsigned char>(text[place]) >= 0x80) return uwpShapeProblem(text, at, problem);
  return rowProblem(problem, at + place, "UWP digit " + quotedValue(text.substr(place, 1)),
                    digits == UwpDigits::Profile
                        ? "the profile line's digits: 0-9, A-J, L-N, P-Z; ? where not known"
                        : "eHex: 0-9, A-H, J-N, P-Z; ? where not known");
}

}  // namespace

bool readUwp(std::string_view text, std::size_t at, UwpDigits digits, Uwp& uwp,
             RowProblem& problem) {
  text = trimmedAt(text, at);
  if (text.empty()) return rowProblem(problem, at, "no UWP", "a UWP such as A788899-C");
  // The length is tested first, which makes text[7] and the lookups below stay within the text.
  if (text.size() != kUwpLength || text[7] != '-') return uwpShapeProblem(text, at, problem);
  const DigitValues& values = digits == UwpDigits::EHex     ? kEHexValues
                              : digits == UwpDigits::Legacy ? kLegacyValues
                                                            : kProfileValues;
  // Every digit looked up at once, and what is wrong looked for only when
  // one is none.
  static constexpr std::size_t kPlaces[7] = {1, 2, 3, 4, 5, 6, 8};
  bool valid = kStarports[static_cast<unsigned char>(text[0])];
#pragma GCC unroll 7
  // Values are written before the verdict is known: after a false, uwp may hold kNoDigit beside
  // its former starport, so it must not be used. A788899-C gives 7, 8, 8, 8, 9, 9 and 12.
  for (std::size_t i = 0; i < uwp.values.size(); ++i) {
    const int value = digitValue(values, text[kPlaces[i]]);
    valid &= value != kNoDigit;
    uwp.values[i] = static_cast<std::int16_t>(value);
  }
  if (!valid) return uwpDigitProblem(text, at, digits, values, problem);
  uwp.starport = text[0];
  return true;
}

bool readPbg(std::string_view text, std::size_t at, std::optional<std::array<std::int16_t, 3>>& pbg,
             RowProblem& problem) {
  text = trimmedAt(text, at);
  pbg.reset();
  if (text.empty()) return true;
  // Filled apart from pbg, which is set only once all three digits are good; after a refusal it is
  // empty, unlike the UWP of readUwp.
  std::array<std::int16_t, 3> counts{};
  if (isNotKnown(text)) {
    counts.fill(kDigitNotKnown);
    pbg = counts;
    return true;
  }
  bool valid = text.size() == counts.size();
  if (valid) {
#pragma GCC unroll 3
    for (std::size_t i = 0; i < counts.size(); ++i) {
      // X counts as 31 here, since a PBG has no placeholder.
      const int value = digitValue(kPbgValues, text[i]);
      valid &= value != kNoDigit;
      counts[i] = static_cast<std::int16_t>(value);
    }
  }
  if (!valid) {
    return rowProblem(
        problem, at, "PBG " + quotedValue(text),
        "three eHex digits: population multiplier, planetoid belts, gas giants; ? where not "
        "known");
  }
  pbg = counts;
  return true;
}

bool readZone(std::string_view text, std::size_t at, char& zone, RowProblem& problem) {
  text = trimmedAt(text, at);
  zone = 'G';
  if (text.empty() || text == "-") return true;
  // Any capital letter is kept, not just A and R; the routes treat the others, and '?', as green.
  // A small letter is refused, and the zone then stays G.
  if (text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || text[0] == '?')) {
    zone = text[0];
    return true;
  }
  return rowProblem(problem, at, "zone " + quotedValue(text),
                    "one letter, A amber or R red; empty or - for green; ? where not known");
}

bool readNatureName(std::string_view text, std::size_t at, std::int16_t& nature,
                    RowProblem& problem) {
  text = trimmedAt(text, at);
  nature = 0;
  if (text.empty() || isNotKnown(text)) return true;
  // The four names differ in length.
  std::int16_t named = 0;
  // The length only picks the one name worth comparing: "Standing" picks Standard and is then
  // refused by the comparison. A new name of a length already used would need another way to
  // choose.
  switch (text.size()) {
    case 9: named = Backwater; break;
    case 8: named = Standard; break;
    case 6: named = Mature; break;
    case 7: named = Cluster; break;
    default: break;
  }
  if (named != 0 && (text == natureName(named) || sameWord(text, natureName(named)))) {
    nature = named;
    return true;
  }
  return rowProblem(problem, at, "nature " + quotedValue(text),
                    "Backwater, Standard, Mature or Cluster");
}

bool readSeed(std::string_view text, std::size_t at, std::optional<std::uint64_t>& seed,
              RowProblem& problem) {
  text = trimmedAt(text, at);
  seed.reset();
  if (text.empty() || isNotKnown(text)) return true;
  // Digits only, at most the largest seed: nineteen digits cannot pass it,
  // a twentieth can.
  std::uint64_t value = 0;
  // Leading zeros count towards the twenty, so a longer text is refused even when its number is
  // small.
  bool valid = text.size() <= 20;
  const std::size_t safe = std::min<std::size_t>(text.size(), 19);
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Nineteen digits go as two blocks of eight, then three one by one in the next loop. The
    // twentieth is left for the overflow test.
    for (; valid && i + 8 <= safe; i += 8) valid = addEightDigits(text.data() + i, value);
  }
  for (; valid && i < safe; ++i) {
    // A character below '0' wraps to a large unsigned number, so the one comparison with 9 refuses
    // it too.
    const auto digit = static_cast<unsigned>(text[i] - '0');
    valid = digit <= 9;
    value = value * 10 + digit;
  }
  if (valid && text.size() == 20) {
    const auto digit = static_cast<unsigned>(text[19] - '0');
    // Tested before multiplying, which could overflow. With 1844674407370955161 so far, a last
    // digit 5 gives a limit of the same number and passes; a 6 lowers the limit by one and is
    // refused.
    valid = digit <= 9 && value <= (UINT64_MAX - digit) / 10;
    value = value * 10 + digit;
  }
  if (!valid) {
    return rowProblem(problem, at, "seed " + quotedValue(text),
                      "a whole number from 0 to 18446744073709551615, digits only");
  }
  seed = value;
  return true;
}

bool readNonMilitary(std::string_view text, std::size_t at, bool& base, RowProblem& problem) {
  text = trimmedAt(text, at);
  // Set on every path, so a refused word such as "no" leaves false.
  base = sameWord(text, "yes");
  if (text.empty() || base || isNotKnown(text)) return true;
  return rowProblem(problem, at, "NonMilitary " + quotedValue(text), "yes, or empty for none");
}

// Leaves nonMilitaryBase alone, unlike assignOlderBases, which sets it from the letter M.
void assignBases(std::string_view text, SectorWorld& value) {
  text = trimmedBlanks(text);
  if (text == "-") text = {};
  value.bases.assign(text);
}

void assignOlderBases(std::string_view text, SectorWorld& value) {
  bool naval = false;
  bool scout = false;
  value.nonMilitaryBase = false;
  std::size_t others = 0;
  // Flags make order and repeats irrelevant: A, NS and SAN all end as naval and scout.
  for (const char c : text) {
    if (c == 'A' || c == 'N') naval = true;
    if (c == 'A' || c == 'S') scout = true;
    if (c == 'M') value.nonMilitaryBase = true;
    if (c != 'A' && c != 'N' && c != 'S' && c != 'M') ++others;
  }
  // This assignment replaces the whole string, so the other letters are added in a second pass:
  // MZA gives the codes for naval and scout, then Z, with the M kept only as the flag.
  value.bases = fieldBaseCodes(naval, scout);
  if (others == 0) return;
  for (const char c : text) {
    if (c != 'A' && c != 'N' && c != 'S' && c != 'M') value.bases += c;
  }
}
