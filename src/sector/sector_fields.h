// The fields of a sector file's rows read into a world's values: each reader
// fills its part of the world, or tells what is wrong and where.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/world_words.h"
#include "sector/hex_grid.h"
#include "sector/sector_world.h"

// What is wrong in a line: the byte where it is, what is wrong and what was
// expected.
struct RowProblem {
  std::size_t at = 0;
  std::string what;
  std::string expected;
};

// Sets the problem; false, for the caller to hand on.
bool rowProblem(RowProblem& problem, std::size_t at, std::string what, std::string expected);

// The value as a problem's words show it: in quotes, cut after 24
// characters.
std::string quotedValue(std::string_view text);

// The longest text of a field (a name, remarks, codes, a kept column's
// value, a column's name), in bytes: short enough that every line the
// writers make of them, a column layout of the widest of each column too,
// stays within the longest line read. A file has at most kMostKeptColumns
// columns besides ours.
constexpr std::size_t kLongestText = 1024;
constexpr std::size_t kMostKeptColumns = 20;
// False for a text longer than kLongestText, with the problem.
bool textTooLong(std::string_view text, std::size_t at, std::string_view what, RowProblem& problem);
inline bool checkTextLength(std::string_view text, std::size_t at, std::string_view what,
                            RowProblem& problem) {
  return text.size() <= kLongestText || textTooLong(text, at, what, problem);
}

// The world with nothing known: every field as a file that lacks it leaves
// it, its strings' room kept.
void clearWorld(SectorWorld& value);

// The digits of a UWP: eHex; eHex with the I of older files for 18 (the
// legacy layout); the profile line's own (our older table).
enum class UwpDigits : std::uint8_t { EHex, Legacy, Profile };

// The readers of one field: `text` stands at byte `at` of its line; blanks
// around it do not count. False with the problem. '?' marks a value not
// known where the world can hold one.
// Empty for none; else four digits from 0101 to 3240.
bool readHex(std::string_view text, std::size_t at, std::optional<Hex>& hex, RowProblem& problem);
// The starport (A-E, X, a spaceport F, G, H or Y, or '?'), six digits, "-"
// and one, each a digit, '?' or the placeholder X.
bool readUwp(std::string_view text, std::size_t at, UwpDigits digits, Uwp& uwp,
             RowProblem& problem);
// Three eHex digits, each '?' where not known ("?" alone for all three);
// empty for none.
bool readPbg(std::string_view text, std::size_t at, std::optional<std::array<std::int16_t, 3>>& pbg,
             RowProblem& problem);
// Empty or "-" for green (G), else one letter or '?'.
bool readZone(std::string_view text, std::size_t at, char& zone, RowProblem& problem);
// Backwater, Standard, Mature or Cluster in any case; empty or '?' for none
// (0).
bool readNatureName(std::string_view text, std::size_t at, std::int16_t& nature,
                    RowProblem& problem);
// Digits only, 0 to 18446744073709551615; empty or '?' for none.
bool readSeed(std::string_view text, std::size_t at, std::optional<std::uint64_t>& seed,
              RowProblem& problem);
// "yes" for the non-military base; empty or '?' for none.
bool readNonMilitary(std::string_view text, std::size_t at, bool& base, RowProblem& problem);
// The field's base codes as they are; "-" for none.
void assignBases(std::string_view text, SectorWorld& value);
// The older table's base letters: A for naval and scout, N, S, then M for
// the non-military base; another letter is kept as it is.
void assignOlderBases(std::string_view text, SectorWorld& value);
