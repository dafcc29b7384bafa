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
  constexpr struct {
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

struct Place {
  Hex hex;
  Zone zone = Zone::Green;
  unsigned trade = 0;
  bool communication = false;  // a class A starport or a naval base
};

// Two places by their index in hex order, first < second.
struct Pair {
  int distance = 0;
  int first = 0;
  int second = 0;
};

bool shorter(const Pair& a, const Pair& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.first != b.first) return a.first < b.first;
  return a.second < b.second;
}

// Every pair of places 1 to kLongestRoute parsecs apart, found through the
// hexes around each place rather than by trying all pairs.
std::vector<Pair> nearPairs(const std::vector<Place>& places) {
  std::array<int, kSectorHexes> placeAt{};
  placeAt.fill(-1);
  for (int i = 0; i < static_cast<int>(places.size()); ++i) {
    int& slot = placeAt[sectorIndex(places[i].hex)];
    if (slot < 0) slot = i;
  }
  std::vector<Pair> pairs;
  for (int i = 0; i < static_cast<int>(places.size()); ++i) {
    const Hex from = places[i].hex;
    for (int column = std::max(1, from.column - kLongestRoute);
         column <= std::min(kSectorColumns, from.column + kLongestRoute); ++column) {
      for (int row = std::max(1, from.row - kLongestRoute);
           row <= std::min(kSectorRows, from.row + kLongestRoute); ++row) {
        const int j = placeAt[sectorIndex({column, row})];
        if (j <= i) continue;
        const int distance = hexDistance(from, {column, row});
        if (distance >= 1 && distance <= kLongestRoute) pairs.push_back({distance, i, j});
      }
    }
  }
  std::sort(pairs.begin(), pairs.end(), shorter);
  return pairs;
}

int rootOf(std::vector<int>& parent, int i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

// The routes of one kind among the places that `joins` takes: a minimum
// spanning forest of the green pairs, and each amber place's shortest pair
// with a green one.
template <typename Joins>
void addRoutes(const std::vector<Place>& places, const std::vector<Pair>& pairs, RouteKind kind,
               Joins joins, std::vector<Route>& routes) {
  std::vector<int> parent(places.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> amberJoined(places.size(), false);
  const std::size_t first = routes.size();
  for (const Pair& pair : pairs) {  // shortest first, then in hex order
    const Place& a = places[pair.first];
    const Place& b = places[pair.second];
    if (a.zone == Zone::Red || b.zone == Zone::Red || !joins(a, b)) continue;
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
    routes.push_back({a.hex, b.hex, kind});
  }
  std::sort(routes.begin() + static_cast<std::ptrdiff_t>(first), routes.end(),
            [](const Route& x, const Route& y) {
              if (x.start != y.start) return sectorIndex(x.start) < sectorIndex(y.start);
              return sectorIndex(x.end) < sectorIndex(y.end);
            });
}

}  // namespace

std::vector<Route> routesOf(const std::vector<SectorWorld>& worlds) {
  std::vector<Place> places;
  places.reserve(worlds.size());
  for (const SectorWorld& value : worlds) {
    if (!value.hex) continue;
    places.push_back({*value.hex, zoneOf(value.zone), tradeBits(value.remarks),
                      value.uwp.starport == 'A' || hasNavalBase(value)});
  }
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return sectorIndex(a.hex) < sectorIndex(b.hex);
  });
  const std::vector<Pair> pairs = nearPairs(places);
  std::vector<Route> routes;
  addRoutes(
      places, pairs, RouteKind::Communication,
      [](const Place& a, const Place& b) { return a.communication && b.communication; }, routes);
  addRoutes(
      places, pairs, RouteKind::Trade,
      [](const Place& a, const Place& b) { return complement(a.trade, b.trade); }, routes);
  return routes;
}
