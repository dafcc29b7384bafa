// The grid and what stands in it: the hexes' centres and outlines, the
// subsectors' borders and names across the sector, the routes, each hex's
// number and each world with its marks, drawn in map units within a frame.
//
// Flat-topped hexes in columns, 0101 at the top left, even columns half a
// hex lower.
#pragma once

#include <string>

#include "map/map_content.h"
#include "map/map_svg.h"
#include "sector/hex_grid.h"

// Map units: the hex's centre to a corner is 11; from flat side to flat
// side it is radius * sqrt(3).
inline constexpr double kRadius = 11;
inline constexpr double kHexHeight = 19.052558883257653;
inline constexpr double kColumnStep = 1.5 * kRadius;

// Full: each hex's number and each world's marks, starport and UWP.
// Overview: each world's body, zone and name only.
enum class MapDetail { Full, Overview };

// Where a grid stands on its sheet: its area, its top left corner in
// millimetres, and millimetres per map unit.
struct MapFrame {
  HexArea grid;
  MapPoint at{0, 0};
  double scale = 1;
  MapDetail detail = MapDetail::Full;
};

// The grid's size in map units.
double gridWidth(const HexArea& grid);
double gridHeight(const HexArea& grid);

// A hex's centre in map units, from the grid's top left corner.
MapPoint centreOf(const HexArea& grid, const Hex& hex);

// The grid and what stands in it, in map units within the frame: on the
// whole sector the subsectors' names behind and their borders, then the
// routes, the hexes' numbers (full detail) and the worlds of the area.
void appendFrame(SvgOut& out, const MapFrame& frame, const MapContent& map);
