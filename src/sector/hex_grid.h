// The hexes of a sector and its subsectors, column first, and which of them
// hold a world: a function of the run's seed and the hex alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "report/world_words.h"

// A sector is 32 columns by 40 rows; its sixteen subsectors are 8 by 10,
// lettered A to D across the top, then E to H, I to L and M to P.
constexpr int kSectorColumns = 32;
constexpr int kSectorRows = 40;
constexpr int kSubsectorColumns = 8;
constexpr int kSubsectorRows = 10;
constexpr int kSubsectorsAcross = kSectorColumns / kSubsectorColumns;
constexpr int kSubsectorCount = 16;
constexpr int kSectorHexes = kSectorColumns * kSectorRows;

struct Hex {
  int column = 1;  // 1 to 32
  int row = 1;     // 1 to 40
  bool operator==(const Hex&) const = default;
};

// Columns firstColumn.. and rows firstRow.. of the sector: the whole sector,
// or one subsector.
struct HexArea {
  int firstColumn = 1;
  int firstRow = 1;
  int columns = kSectorColumns;
  int rows = kSectorRows;
  int hexCount() const { return columns * rows; }
  bool holds(const Hex& hex) const {
    return hex.column >= firstColumn && hex.column < firstColumn + columns && hex.row >= firstRow &&
           hex.row < firstRow + rows;
  }
};
HexArea sectorArea();
HexArea subsectorArea(int subsector);  // 0 (A) to 15 (P)

// Hex `index` of the area (from 0, column first: 0101, 0102, ..., 0110, 0201, ...).
Hex hexAt(const HexArea& area, int index);
// The subsector a hex is in, 0 (A) to 15 (P).
int subsectorOf(const Hex& hex);
// The hex's place in the sector, column first: 0 for 0101 to 1279 for 3240.
inline int sectorIndex(const Hex& hex) { return (hex.column - 1) * kSectorRows + hex.row - 1; }

// "CCRR", e.g. "0304"; and back, for 0101 to 3240.
std::array<char, 4> hexNumber(const Hex& hex);
std::optional<Hex> hexFromNumber(std::string_view number);

// Parsecs between two hexes: steps from hex to hex on the grid, where even
// columns stand half a hex lower.
int hexDistance(const Hex& from, const Hex& to);

// Whether the hex holds a world at this density, and the seed of its world:
// each drawn from the run's seed and the hex alone, apart from each other
// and from the worlds' own draws. A hex of a sparser density holds a world
// at every denser one too.
bool hexHoldsWorld(std::uint64_t runSeed, const Density& density, const Hex& hex);
std::uint64_t hexWorldSeed(std::uint64_t runSeed, const Hex& hex);
