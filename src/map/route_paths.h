// The line a route is drawn along: straight from world to world, or, where
// that would cross the disc of a third world, bent round it in straight
// legs; and where such a line leaves the grid of a page.
#pragma once

#include <array>
#include <vector>

#include "map/map_svg.h"
#include "sector/hex_grid.h"
#include "sector/routes.h"
#include "sector/sector_world.h"

// The worlds by their place in the sector (the first of a hex).
struct HexWorlds {
  std::array<const SectorWorld*, kSectorHexes> at{};
};
HexWorlds hexWorldsOf(const std::vector<SectorWorld>& worlds);

// Map units: a route keeps this far from the centre of every world but its
// ends (clear of its disc by more than half a trade route's breadth), and
// where it bends round one it passes this far from its centre (outside its
// zone ring); it stops this short of its ends' centres.
inline constexpr double kRouteClearance = 3.3;
inline constexpr double kBendReach = 5.6;
inline constexpr double kRouteGap = 2.6;

// The points of a route's line in map units from the grid's top left
// corner, from its start to its end, each end kRouteGap short of its world:
// two for a straight line, one more for each world it bends round.
struct RoutePath {
  std::array<MapPoint, 8> points{};
  int count = 0;
};
RoutePath routePath(const HexArea& grid, const Route& route, const HexWorlds& worlds);

// Where the line, followed from its start (or from its end), first meets the
// edge of the rectangle from (0, 0) to (width, height) it starts in; its far
// end when it stays within.
MapPoint pathLeaving(const RoutePath& path, bool fromStart, double width, double height);
