// The table of worlds that --record appends to and --format tab writes:
// tab-separated, LF line ends, a header naming the columns first, as the
// field's sector-map tools read it (UWP in eHex, bases N, S or NS).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "survey/sector_world.h"

// The header: Hex, Name, UWP, Bases, NonMilitary, Remarks, Zone, PBG,
// Nature, Seed, then Allegiance and Stars where the worlds have them.
std::string_view worldTableHeader(bool withAllegianceAndStars);

// The world's row with its line end: the hex, the name, the UWP in eHex,
// the base codes, "yes" for a non-military base, the remarks, A or R
// (empty for green), PBG, the nature's name and the seed; each empty where
// the world has none.
void appendWorldRow(std::string& out, std::string_view hex, const SectorWorld& value,
                    bool withAllegianceAndStars);

// The text without its trailing blanks (the name cells, a hex location).
std::string_view withoutTrailingBlanks(std::string_view text);

// The status after a table whose header is not this one's, or after a
// sector file that cannot be read.
constexpr int kUnreadableTable = 201;

// Opens the table for appending, at once, so that a wrong path stops the
// program before the first world: with the run-time error, or with status
// 201 for a file whose first line is not one of this table's headers. A new
// or empty table gets Allegiance and Stars when asked; a table that has a
// header keeps its columns.
void openWorldTable(std::string_view path, bool withAllegianceAndStars = false);
bool worldTableOpen();

// Appends the world's row whole, under the table's lock (the header with it
// when the table is empty). Stops with the run-time error on failure.
void recordWorld(std::string_view hex, const SectorWorld& value);
// The dialogue's world, drawn from `seed`: its name and hex location as typed.
void recordDialogueWorld(std::uint64_t seed);
