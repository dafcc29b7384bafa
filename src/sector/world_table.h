// The table of worlds that --record appends to and --format tab writes:
// tab-separated, LF line ends, a header naming the columns first, as the
// field's sector-map tools read it (UWP in eHex, bases N, S or NS).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sector/sector_world.h"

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
