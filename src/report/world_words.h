// The words and codes a world is written with: the UWP in both alphabets,
// the base letters and codes, the trade remarks, PBG, zone, and the words of
// the nature, the density and the starport answer. The profile line, the
// table, JSON, the map and the command line all take them from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generation/world_record.h"

// The profile line's own digits: 0-9, A-J for 10 to 19, L for 20; eHex
// past 20, '?' below 0 or past 33.
char profileDigitOf(int value);

// eHex, as the field's files write a number in one character: 0-9, A-H for
// 10 to 17, J-N for 18 to 22, P-Z for 23 to 33 (never I or O); '?' outside.
char eHexDigit(int value);
// The number of an eHex digit; nothing for any other character.
std::optional<int> eHexValue(char digit);

// The universal world profile: the starport letter, then size, atmosphere,
// hydrographics, population, government, law level and tech level. A file
// may mark what it does not know: a starport of '?', a digit of
// kDigitNotKnown ('?') or kDigitPlaceholder (the X of XXXXXXX-X), each
// written back as the file had it.
constexpr std::int16_t kDigitNotKnown = -1;
constexpr std::int16_t kDigitPlaceholder = -2;
struct Uwp {
  char starport = 'X';
  std::array<std::int16_t, 7> values{};
  bool operator==(const Uwp&) const = default;
};
constexpr std::size_t kUwpLength = 9;

enum class DigitAlphabet { Profile, EHex };

// "B684977-8": the starport, six digits, "-" and the tech digit.
std::array<char, kUwpLength> uwpText(const Uwp& uwp, DigitAlphabet alphabet);
// The same written at `at`; the end of it.
char* putUwp(char* at, const Uwp& uwp, DigitAlphabet alphabet);
inline std::string_view uwpView(const std::array<char, kUwpLength>& text) {
  return {text.data(), text.size()};
}

// The profile line's base letters: A for naval and scout, else N or S, then
// M for the non-military base; empty with no base.
std::string_view profileBaseLetters(bool naval, bool scout, bool nonMilitary);
// The field's base codes: N naval, S scout, NS both, empty for none.
std::string_view fieldBaseCodes(bool naval, bool scout);

// The codes of the set trade classifications in their fixed order, one
// blank apart: "Ag Ni".
std::string tradeRemarks(const std::array<std::int16_t, kTradeCodeCount>& flags);
// The same into `remarks`, whose room is kept.
void takeTradeRemarks(const std::array<std::int16_t, kTradeCodeCount>& flags, std::string& remarks);

// Population multiplier, planetoid belts and gas giants, a digit each
// (eHex past 9): "802".
std::array<char, 3> pbgText(int populationMultiplier, int planetoidBelts, int gasGiants);

// The zone as the field's files write it: empty for green (G, or 0 where a
// file gave none), else its letter, or '?' where a file does not know it.
std::string_view zoneCode(char zone);

// Backwater, Standard, Mature or Cluster; empty for any other number.
std::string_view natureName(std::int16_t nature);
// A nature answer: its word in any case, or 1 to 4.
std::optional<std::int16_t> natureFromWord(std::string_view text);
inline constexpr std::string_view kNatureChoices =
    "backwater, standard, mature, cluster, or 1 to 4";

// A starport answer: A, B, C, D, E or X in either case, or roll (0).
std::optional<char> starportFromWord(std::string_view text);
inline constexpr std::string_view kStarportChoices = "A, B, C, D, E, X, or roll";

// A hex holds a world when its draw falls below chances / outOf: rift 1 of
// 6, sparse 2, standard 3, dense 4, or a percentage out of 100.
struct Density {
  std::uint16_t chances = 3;
  std::uint16_t outOf = 6;
  bool operator==(const Density&) const = default;
};
// rift, sparse, standard or dense in any case, or a whole percentage.
std::optional<Density> densityFromWord(std::string_view text);
inline constexpr std::string_view kDensityChoices =
    "rift, sparse, standard, dense, or a whole percentage from 0 to 100";
// "standard (3 in 6)", or "40 %".
std::string densityWords(const Density& density);

// "00" to "99": the two digits of each number below 100, one after another,
// for numbers written two digits a step.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t value = 0; value < 100; ++value) {
    pairs[2 * value] = static_cast<char>('0' + value / 10);
    pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return pairs;
}();

// The decimal digits of a number at `at`; the end of what was written (at
// most 20 bytes). Two digits a step from a table, with no division for each
// digit.
char* putDecimal(char* at, std::uint64_t value);

// Whether the text is the word, the case of ASCII letters not minded.
bool sameWord(std::string_view text, std::string_view word);
