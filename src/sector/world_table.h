// The table of worlds that --record appends to and --format tab writes:
// tab-separated, LF line ends, a header naming the columns first, as the
// field's sector-map tools read it (UWP in eHex, bases N, S or NS).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sector/sector_world.h"
#include "sector/world_columns.h"

// The header, with its line end: Hex, Name, UWP, Bases, NonMilitary,
// Remarks, Zone, PBG, Nature, Seed, then Allegiance and Stars where the
// worlds have them (kTableColumns).
std::string_view worldTableHeader(bool withAllegianceAndStars);
// The same with the names of a file's kept columns after ours.
void appendWorldTableHeader(std::string& out, bool withAllegianceAndStars,
                            std::span<const KeptColumn> kept);

// The world's row with its line end: the hex, the name, the UWP in eHex,
// the base codes, "yes" for a non-military base, the remarks, A or R
// (empty for green), PBG, the nature's name and the seed; each empty where
// the world has none. Then, for `keptColumns` kept columns, the world's
// values of them (empty ones for a world that has none).
void appendWorldRow(std::string& out, std::string_view hex, const SectorWorld& value,
                    bool withAllegianceAndStars, std::size_t keptColumns = 0);
