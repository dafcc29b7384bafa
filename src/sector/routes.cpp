#include "sector/routes.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

namespace {

enum class Zone { Green, Amber, Red };

Zone zoneOf(char zone) {
  if (zone == 'R') return Zone::Red;
  if (zone == 'A') return Zone::Amber;
  return Zone::Green;
}

// The trade codes that routes look at, as bits.
enum : unsigned {
  kAg = 1U << 0,
  kAs = 1U << 1,
  kDe = 1U << 2,
  kHi = 1U << 3,
  kIc = 1U << 4,
  kIn = 1U << 5,
  kNi = 1U << 6,
  kRi = 1U << 7,
  kWa = 1U << 8,
};

unsigned tradeBits(std::string_view remarks) {
  static constexpr struct {
    std::string_view code;
    unsigned bit;
  } kCodes[] = {{"Ag", kAg}, {"As", kAs}, {"De", kDe}, {"Hi", kHi}, {"Ic", kIc},
                {"In", kIn}, {"Ni", kNi}, {"Ri", kRi}, {"Wa", kWa}};
  unsigned bits = 0;
  while (!remarks.empty()) {
    const std::size_t blank = remarks.find(' ');
    const std::string_view word = remarks.substr(0, blank);
    for (const auto& code : kCodes) {
      if (word == code.code) bits |= code.bit;
    }
    if (blank == std::string_view::npos) break;
    remarks.remove_prefix(blank + 1);
  }
  return bits;
}

bool supplies(unsigned from, unsigned to) {
  return ((from & kIn) != 0 && (to & (kAs | kDe | kIc | kNi)) != 0) ||
         ((from & (kHi | kRi)) != 0 && (to & (kAg | kWa)) != 0);
}

bool complement(unsigned a, unsigned b) { return supplies(a, b) || supplies(b, a); }

// A world as the routes see it.
struct RouteWorld {
  Hex hex;
  Zone zone = Zone::Green;
  unsigned trade = 0;
  bool communication = false;  // a class A starport or a naval base
};

// Two worlds by their index in hex order, first < second.
struct Pair {
  int first = 0;
  int second = 0;
};

// The hexes 1 to kLongestRoute parsecs from a hex that come after it in hex
// order, in that order, with their distance: one list for an odd column and
// one for an even column, which stands half a hex lower.
struct Reach {
  int columns = 0;
  int rows = 0;
  int distance = 0;
};
struct ReachTable {
  std::array<Reach, 64> reaches{};
  int count = 0;
};

ReachTable reachFrom(int column) {
  ReachTable table;
  const Hex from{column, kLongestRoute + 1};
  for (int columns = 0; columns <= kLongestRoute; ++columns) {
    for (int rows = -kLongestRoute; rows <= kLongestRoute; ++rows) {
      if (columns == 0 && rows <= 0) continue;
      const int distance = hexDistance(from, {column + columns, from.row + rows});
      if (distance <= kLongestRoute) table.reaches[table.count++] = {columns, rows, distance};
    }
  }
  return table;
}

// Pairs by their distance, 1 to kLongestRoute (none at 0).
using NearPairs = std::array<std::vector<Pair>, kLongestRoute + 1>;

// Every pair of worlds 1 to kLongestRoute parsecs apart, shortest first,
// then in hex order of the first and of the second place: each place's
// later neighbours are read from the hexes around it and put in the bucket
// of their distance, which keeps that order with no sort.
NearPairs nearPairs(const std::vector<RouteWorld>& worlds) {
  static const ReachTable kFromOdd = reachFrom(1);
  static const ReachTable kFromEven = reachFrom(2);
  std::array<int, kSectorHexes> worldAt{};
  worldAt.fill(-1);
  for (int i = 0; i < static_cast<int>(worlds.size()); ++i) {
    int& slot = worldAt[sectorIndex(worlds[i].hex)];
    if (slot < 0) slot = i;
  }
  NearPairs pairs;
  for (int distance = 1; distance <= kLongestRoute; ++distance) {
    pairs[distance].reserve(worlds.size() * 3 * static_cast<std::size_t>(distance));
  }
  for (int i = 0; i < static_cast<int>(worlds.size()); ++i) {
    const Hex from = worlds[i].hex;
    const ReachTable& table = from.column % 2 == 0 ? kFromEven : kFromOdd;
    for (int k = 0; k < table.count; ++k) {
      const Reach& reach = table.reaches[k];
      const int column = from.column + reach.columns;
      const int row = from.row + reach.rows;
      if (column > kSectorColumns || row < 1 || row > kSectorRows) continue;
      const int j = worldAt[sectorIndex({column, row})];
      if (j > i) pairs[reach.distance].push_back({i, j});
    }
  }
  return pairs;
}

int rootOf(std::vector<int>& parent, int i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

// The routes of one kind among the worlds that `joins` takes: a minimum
// spanning forest of the green pairs, and each amber place's shortest pair
// with a green one; no place with more than `mostPerPlace` of them, its
// nearest pairs taken first.
template <typename Joins>
void addRoutes(const std::vector<RouteWorld>& worlds, const NearPairs& pairs, RouteKind kind,
               Joins joins, int mostPerPlace, std::vector<Route>& routes) {
  std::vector<int> parent(worlds.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> amberJoined(worlds.size(), false);
  std::vector<int> taken(worlds.size(), 0);
  const std::size_t first = routes.size();
  for (const std::vector<Pair>& bucket : pairs) {  // shortest first, then in hex order
    for (const Pair& pair : bucket) {
      const RouteWorld& a = worlds[pair.first];
      const RouteWorld& b = worlds[pair.second];
      if (a.zone == Zone::Red || b.zone == Zone::Red || !joins(a, b)) continue;
      if (taken[pair.first] >= mostPerPlace || taken[pair.second] >= mostPerPlace) continue;
      if (a.zone == Zone::Green && b.zone == Zone::Green) {
        const int rootA = rootOf(parent, pair.first);
        const int rootB = rootOf(parent, pair.second);
        if (rootA == rootB) continue;
        parent[rootB] = rootA;
      } else if (a.zone != b.zone) {
        const int amber = a.zone == Zone::Amber ? pair.first : pair.second;
        if (amberJoined[amber]) continue;
        amberJoined[amber] = true;
      } else {
        continue;  // two amber worlds
      }
      ++taken[pair.first];
      ++taken[pair.second];
      routes.push_back({a.hex, b.hex, kind});
    }
  }
  std::sort(routes.begin() + static_cast<std::ptrdiff_t>(first), routes.end(),
            [](const Route& x, const Route& y) {
              if (x.start != y.start) return sectorIndex(x.start) < sectorIndex(y.start);
              return sectorIndex(x.end) < sectorIndex(y.end);
            });
}

}  // namespace

std::vector<Route> routesOf(const std::vector<SectorWorld>& worlds) {
  std::vector<RouteWorld> routeWorlds;
  routeWorlds.reserve(worlds.size());
  for (const SectorWorld& value : worlds) {
    if (!value.hex) continue;
    routeWorlds.push_back({*value.hex, zoneOf(value.zone), tradeBits(value.remarks),
                           value.uwp.starport == 'A' || hasNavalBase(value)});
  }
  const auto inHexOrder = [](const RouteWorld& a, const RouteWorld& b) {
    return sectorIndex(a.hex) < sectorIndex(b.hex);
  };
  if (!std::is_sorted(routeWorlds.begin(), routeWorlds.end(), inHexOrder)) {
    std::stable_sort(routeWorlds.begin(), routeWorlds.end(), inHexOrder);
  }
  const NearPairs pairs = nearPairs(routeWorlds);
  std::vector<Route> routes;
  addRoutes(
      routeWorlds, pairs, RouteKind::Communication,
      [](const RouteWorld& a, const RouteWorld& b) { return a.communication && b.communication; },
      static_cast<int>(routeWorlds.size()), routes);
  addRoutes(
      routeWorlds, pairs, RouteKind::Trade,
      [](const RouteWorld& a, const RouteWorld& b) { return complement(a.trade, b.trade); },
      kMostTradeRoutes, routes);
  return routes;
}
