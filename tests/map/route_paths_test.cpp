#include "map/route_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "map/map_grid.h"

namespace {

double distanceToSegment(MapPoint p, MapPoint a, MapPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

SectorWorld worldAt(const Hex& hex, const char* remarks, char starport = 'C') {
  SectorWorld value;
  value.hex = hex;
  value.remarks = remarks;
  value.uwp.starport = starport;
  return value;
}

// Every hex of the sector with a world, of remarks and ports from a fixed
// stream of draws: routes of every length, many of them past other worlds.
std::vector<SectorWorld> fullSector() {
  std::uint64_t state = 99;
  const char* const remarks[] = {"In", "Ni", "Hi", "Ag", "Wa", "As", "Lo", ""};
  std::vector<SectorWorld> worlds;
  for (int index = 0; index < kSectorHexes; ++index) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto draw = static_cast<unsigned>(state >> 33);
    worlds.push_back(worldAt(hexAt(sectorArea(), index), remarks[draw % 8], "ABC"[draw / 8 % 3]));
  }
  return worlds;
}

// Drawn over a whole sector, and over a subsector's grid, no route comes
// nearer a third world's centre than its disc and half a trade route's
// breadth; each end stops kRouteGap short of its world; a route with
// nothing in its way is straight.
TEST(RoutePaths, NoRouteCrossesTheDiscOfAWorldNotItsEnd) {
  const std::vector<SectorWorld> worlds = fullSector();
  const std::vector<Route> routes = routesOf(worlds);
  const HexWorlds index = hexWorldsOf(worlds);
  ASSERT_GT(routes.size(), 1000u);
  int bent = 0;
  for (const HexArea& grid : {sectorArea(), subsectorArea(5)}) {
    for (const Route& route : routes) {
      const RoutePath path = routePath(grid, route, index);
      ASSERT_GE(path.count, 2);
      const MapPoint start = centreOf(grid, route.start);
      const MapPoint end = centreOf(grid, route.end);
      EXPECT_NEAR(std::hypot(path.points[0].x - start.x, path.points[0].y - start.y), kRouteGap,
                  1e-9);
      const MapPoint last = path.points[static_cast<std::size_t>(path.count - 1)];
      EXPECT_NEAR(std::hypot(last.x - end.x, last.y - end.y), kRouteGap, 1e-9);
      bent += path.count > 2 ? 1 : 0;
      double nearest = 1e9;
      for (const SectorWorld& value : worlds) {
        if (*value.hex == route.start || *value.hex == route.end) continue;
        const MapPoint centre = centreOf(grid, *value.hex);
        for (int i = 0; i + 1 < path.count; ++i) {
          nearest =
              std::min(nearest, distanceToSegment(centre, path.points[i], path.points[i + 1]));
        }
      }
      const auto from = hexNumber(route.start);
      const auto to = hexNumber(route.end);
      EXPECT_GE(nearest, 1.9 + 0.8)
          << std::string(from.data(), 4) << "-" << std::string(to.data(), 4);
      // Straight where the straight line is clear.
      if (path.count == 2) continue;
      double straight = 1e9;
      for (const SectorWorld& value : worlds) {
        if (*value.hex == route.start || *value.hex == route.end) continue;
        straight = std::min(straight, distanceToSegment(centreOf(grid, *value.hex), start, end));
      }
      EXPECT_LT(straight, kRouteClearance);
    }
  }
  EXPECT_GT(bent, 50) << "a full sector has routes past other worlds";
}

// A route straight along a column through two worlds bends round both, on
// one side; the same route without them is a line.
TEST(RoutePaths, ARouteThroughWorldsBendsRoundEachOfThem) {
  const Route route{{3, 1}, {3, 4}, RouteKind::Trade};
  std::vector<SectorWorld> worlds = {worldAt({3, 1}, "In"), worldAt({3, 4}, "Ni")};
  EXPECT_EQ(routePath(sectorArea(), route, hexWorldsOf(worlds)).count, 2);
  worlds.push_back(worldAt({3, 2}, ""));
  worlds.push_back(worldAt({3, 3}, ""));
  const RoutePath path = routePath(sectorArea(), route, hexWorldsOf(worlds));
  ASSERT_EQ(path.count, 4);
  const double column = centreOf(sectorArea(), {3, 1}).x;
  EXPECT_NEAR(std::abs(path.points[1].x - column), kBendReach, 1e-9);
  EXPECT_DOUBLE_EQ(path.points[1].x, path.points[2].x) << "both on one side";
}

// Where a line leaves a rectangle: the first edge it meets from the end
// asked, or its far end when it stays within.
TEST(RoutePaths, ALineLeavesTheFrameWhereItFirstMeetsItsEdge) {
  RoutePath path;
  path.points[0] = {10, 10};
  path.points[1] = {30, 10};
  path.points[2] = {30, 40};
  path.count = 3;
  const MapPoint right = pathLeaving(path, true, 20, 100);
  EXPECT_DOUBLE_EQ(right.x, 20);
  EXPECT_DOUBLE_EQ(right.y, 10);
  const MapPoint down = pathLeaving(path, true, 100, 25);
  EXPECT_DOUBLE_EQ(down.x, 30);
  EXPECT_DOUBLE_EQ(down.y, 25);
  RoutePath back = path;
  std::reverse(back.points.begin(), back.points.begin() + 3);
  const MapPoint fromEnd = pathLeaving(back, false, 20, 100);
  EXPECT_DOUBLE_EQ(fromEnd.x, 20);
  EXPECT_DOUBLE_EQ(fromEnd.y, 10);
  const MapPoint within = pathLeaving(path, true, 100, 100);
  EXPECT_DOUBLE_EQ(within.x, 30);
  EXPECT_DOUBLE_EQ(within.y, 40);
}

}  // namespace
