// The hexes of a subsector or a sector, column first, and which of them
// hold a world.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "survey/run_stream.h"
#include "survey/survey_options.h"

// Columns 01 to `columns`, rows 01 to `rows`: 8 by 10 for a subsector, 32 by
// 40 for a sector; none for a plain batch of worlds.
struct HexGrid {
  int columns = 0;
  int rows = 0;
  int hexCount() const { return columns * rows; }
};
HexGrid gridOf(SurveyMode mode);

// Hex `index` (from 0, column first: 0101, 0102, ..., 0110, 0201, ...).
struct Hex {
  int column = 1;
  int row = 1;
};
Hex hexAt(const HexGrid& grid, int index);

// "CCRR", e.g. "0304".
std::array<char, 4> hexNumber(const Hex& hex);

// Whether each hex in turn holds a world, with the chance of the density,
// drawn from the run's seed apart from the worlds' own draws.
struct HexPresence {
  RunStream draws;
  Density density;
};
HexPresence startHexPresence(std::uint64_t runSeed, const Density& density);
bool nextHexHoldsWorld(HexPresence& presence);
