#include "map/route_paths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "map/map_grid.h"

namespace {

MapPoint plus(MapPoint a, MapPoint b) { return {a.x + b.x, a.y + b.y}; }
MapPoint minus(MapPoint a, MapPoint b) { return {a.x - b.x, a.y - b.y}; }
MapPoint times(MapPoint a, double k) { return {a.x * k, a.y * k}; }
double dot(MapPoint a, MapPoint b) { return a.x * b.x + a.y * b.y; }
double length(MapPoint a) { return std::hypot(a.x, a.y); }

// From a point to the segment from `a` to `b`.
double distanceToSegment(MapPoint point, MapPoint a, MapPoint b) {
  const MapPoint along = minus(b, a);
  const double squared = dot(along, along);
  const double t = squared > 0 ? std::clamp(dot(minus(point, a), along) / squared, 0.0, 1.0) : 0;
  return length(minus(point, plus(a, times(along, t))));
}

// A world near the straight line: how far along it and to its left it stands.
struct Near {
  MapPoint centre;
  double along = 0;
  double aside = 0;
};

// A few points, held in place: the worlds around a route (its box of at most
// seven columns and rows), a line's points.
template <std::size_t Most>
struct Points {
  std::array<MapPoint, Most> at{};
  std::size_t count = 0;
  void add(MapPoint point) { at[count++] = point; }
  const MapPoint* begin() const { return at.data(); }
  const MapPoint* end() const { return at.data() + count; }
};
constexpr std::size_t kAroundSide = kLongestRoute + 3;
using Around = Points<kAroundSide * kAroundSide>;
using Line = Points<8>;

// The worlds whose hexes stand around the route's two, its ends left out.
Around worldsAround(const HexArea& grid, const Route& route, const HexWorlds& worlds) {
  Around around;
  const int firstColumn = std::max(1, std::min(route.start.column, route.end.column) - 1);
  const int lastColumn =
      std::min(kSectorColumns, std::max(route.start.column, route.end.column) + 1);
  const int firstRow = std::max(1, std::min(route.start.row, route.end.row) - 1);
  const int lastRow = std::min(kSectorRows, std::max(route.start.row, route.end.row) + 1);
  for (int column = firstColumn; column <= lastColumn; ++column) {
    for (int row = firstRow; row <= lastRow; ++row) {
      const Hex hex{column, row};
      if (hex == route.start || hex == route.end || worlds.at[sectorIndex(hex)] == nullptr)
        continue;
      around.add(centreOf(grid, hex));
    }
  }
  return around;
}

// The nearest any of the worlds stands to the line through the points.
double clearance(const Line& line, const Around& worlds) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const MapPoint world : worlds) {
    for (std::size_t i = 0; i + 1 < line.count; ++i) {
      nearest = std::min(nearest, distanceToSegment(world, line.at[i], line.at[i + 1]));
    }
  }
  return nearest;
}

}  // namespace

HexWorlds hexWorldsOf(const std::vector<SectorWorld>& worlds) {
  HexWorlds index;
  for (const SectorWorld& value : worlds) {
    if (value.hex && index.at[sectorIndex(*value.hex)] == nullptr) {
      index.at[sectorIndex(*value.hex)] = &value;
    }
  }
  return index;
}

RoutePath routePath(const HexArea& grid, const Route& route, const HexWorlds& worlds) {
  const MapPoint start = centreOf(grid, route.start);
  const MapPoint end = centreOf(grid, route.end);
  const double span = length(minus(end, start));
  const MapPoint ahead = times(minus(end, start), 1 / span);
  const MapPoint left = {ahead.y, -ahead.x};
  const Around around = worldsAround(grid, route, worlds);
  std::array<Near, Around{}.at.size()> blocking{};
  std::size_t blockingCount = 0;
  for (const MapPoint centre : around) {
    const MapPoint offset = minus(centre, start);
    const Near near{centre, dot(offset, ahead), dot(offset, left)};
    if (near.along > 0 && near.along < span && std::abs(near.aside) < kRouteClearance) {
      blocking[blockingCount++] = near;
    }
  }
  Line line;
  line.add(start);
  line.add(end);
  if (blockingCount > 0) {
    std::sort(blocking.begin(), blocking.begin() + static_cast<std::ptrdiff_t>(blockingCount),
              [](const Near& a, const Near& b) { return a.along < b.along; });
    // Round them all on one side: the side that keeps clear of every world
    // around, and of those the one that strays least from the straight line.
    double bestClearance = -1;
    double bestStray = 0;
    for (const double side : {1.0, -1.0}) {
      Line bent;
      bent.add(start);
      double stray = 0;
      for (std::size_t i = 0; i < blockingCount && bent.count + 1 < bent.at.size(); ++i) {
        bent.add(plus(blocking[i].centre, times(left, side * kBendReach)));
        stray = std::max(stray, std::abs(blocking[i].aside + side * kBendReach));
      }
      bent.add(end);
      const double clear = std::min(clearance(bent, around), kRouteClearance);
      if (clear > bestClearance || (clear == bestClearance && stray < bestStray)) {
        bestClearance = clear;
        bestStray = stray;
        line = bent;
      }
    }
  }
  RoutePath path;
  for (const MapPoint point : line) path.points[static_cast<std::size_t>(path.count++)] = point;
  // Written as the straight line always was, so that it stays as it was.
  const auto shorten = [](MapPoint& from, MapPoint toward) {
    const double way = std::hypot(toward.x - from.x, toward.y - from.y);
    from = {from.x + (toward.x - from.x) / way * kRouteGap,
            from.y + (toward.y - from.y) / way * kRouteGap};
  };
  shorten(path.points[0], path.points[1]);
  shorten(path.points[static_cast<std::size_t>(path.count - 1)],
          path.points[static_cast<std::size_t>(path.count - 2)]);
  return path;
}

MapPoint pathLeaving(const RoutePath& path, bool fromStart, double width, double height) {
  const auto point = [&](int i) { return path.points[fromStart ? i : path.count - 1 - i]; };
  for (int i = 0; i + 1 < path.count; ++i) {
    const MapPoint a = point(i);
    const MapPoint b = point(i + 1);
    // The first edge the leg crosses: the least share of its way to any.
    double share = 2;
    if (b.x < 0) share = std::min(share, a.x / (a.x - b.x));
    if (b.x > width) share = std::min(share, (width - a.x) / (b.x - a.x));
    if (b.y < 0) share = std::min(share, a.y / (a.y - b.y));
    if (b.y > height) share = std::min(share, (height - a.y) / (b.y - a.y));
    if (share <= 1) return plus(a, times(minus(b, a), std::max(share, 0.0)));
  }
  return point(path.count - 1);
}
