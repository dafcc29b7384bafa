// The fields of a sector file's rows read into a world's values: each reader
// fills its part of the world, or tells what is wrong and where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "report/world_words.h"
#include "sector/hex_grid.h"
#include "sector/sector_world.h"

// What is wrong in a line: the byte where it is, and the words "what is
// wrong (what was expected)".
struct RowProblem {
  std::size_t at = 0;
  std::string words;
};

// Sets the problem; false, for the caller to hand on.
bool rowProblem(RowProblem& problem, std::size_t at, std::string words);

// The value as a problem's words show it: in quotes, cut after 24
// characters.
std::string quotedValue(std::string_view text);

// What a column of the tab-delimited or the column layout holds, by its name
// (Stars or Stellar; the column layout's B, Z and A too for Bases, Zone and
// Allegiance; case is not minded). Other columns are kept out.
enum class SectorColumn : std::uint8_t {
  Other,
  Hex,
  Name,
  Uwp,
  Bases,
  NonMilitary,
  Remarks,
  Zone,
  Pbg,
  Allegiance,
  Stars,
  Nature,
  Seed,
};
SectorColumn columnNamed(std::string_view name, bool withLetters);
std::string_view columnName(SectorColumn column);

// The text without the blanks in front and behind.
std::string_view trimmedBlanks(std::string_view text);
// The items of the text one blank apart: "  Ag  Ni " becomes "Ag Ni".
void assignItems(std::string& out, std::string_view text);

// False for text that is not UTF-8 or holds a control character other than
// a tab (a CR is one: line ends are gone before).
bool readableText(std::string_view line, RowProblem& problem);
// Binary data: a NUL byte, or one byte in eight a control character or not
// UTF-8, among the first bytes of a file.
bool looksBinary(std::span<const unsigned char> bytes);

// The world with nothing known: every field as a file that lacks it leaves
// it, its strings' room kept.
void clearWorld(SectorWorld& value);

// The readers of one field: `text` stands at byte `at` of its line; blanks
// around it do not count. False with the problem.
// Empty for none; else four digits from 0101 to 3240.
bool readHex(std::string_view text, std::size_t at, std::optional<Hex>& hex, RowProblem& problem);
// The starport (A-E, X, or a spaceport F, G, H or Y), six digits, "-" and
// one: eHex, or the profile line's own digits in our older table.
bool readUwp(std::string_view text, std::size_t at, DigitAlphabet alphabet, Uwp& uwp,
             RowProblem& problem);
// Three eHex digits; empty for none.
bool readPbg(std::string_view text, std::size_t at, std::optional<std::array<std::int16_t, 3>>& pbg,
             RowProblem& problem);
// Empty or "-" for green (G), else one letter.
bool readZone(std::string_view text, std::size_t at, char& zone, RowProblem& problem);
// Backwater, Standard, Mature or Cluster in any case; empty for none (0).
bool readNature(std::string_view text, std::size_t at, std::int16_t& nature, RowProblem& problem);
// Digits only, 0 to 18446744073709551615; empty for none.
bool readSeed(std::string_view text, std::size_t at, std::optional<std::uint64_t>& seed,
              RowProblem& problem);
// "yes" for the non-military base, empty for none.
bool readNonMilitary(std::string_view text, std::size_t at, bool& base, RowProblem& problem);
// The older table's base letters: A for naval and scout, N, S, then M for
// the non-military base; another letter is kept as it is.
void assignOlderBases(std::string_view text, SectorWorld& value);
