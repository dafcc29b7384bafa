#include "sector/routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A world at the hex with a starport, bases, remarks and a zone.
SectorWorld worldAt(const char* hex, char starport, const char* bases, const char* remarks,
                    char zone = 'G') {
  SectorWorld value;
  value.hex = hexFromNumber(hex);
  value.uwp.starport = starport;
  value.bases = bases;
  value.remarks = remarks;
  value.zone = zone;
  return value;
}

std::string routeText(const std::vector<Route>& routes) {
  std::string text;
  for (const Route& route : routes) {
    const auto start = hexNumber(route.start);
    const auto end = hexNumber(route.end);
    if (!text.empty()) text += ' ';
    text += route.kind == RouteKind::Trade ? "T" : "C";
    text.append(start.data(), 4);
    text += '-';
    text.append(end.data(), 4);
  }
  return text;
}

// Each case: worlds, and the routes they get.
TEST(Routes, CommunicationJoinsClassAPortsAndNavalBasesByTheShortestPairs) {
  const struct {
    const char* what;
    std::vector<SectorWorld> worlds;
    const char* routes;
  } cases[] = {
      {"two ports 4 parsecs apart; none 5 apart",
       {worldAt("0101", 'A', "", ""), worldAt("0105", 'A', "", ""), worldAt("0110", 'A', "", "")},
       "C0101-0105"},
      {"a naval base counts, a scout base and a class B port do not",
       {worldAt("0101", 'B', "N", ""), worldAt("0103", 'A', "", ""), worldAt("0105", 'B', "S", ""),
        worldAt("0201", 'B', "", "")},
       "C0101-0103"},
      {"A, a file's code for both bases, counts",
       {worldAt("0101", 'C', "A", ""), worldAt("0102", 'C', "NS", "")},
       "C0101-0102"},
      // 0101, 0103 and 0105 in a row: the 4-parsec pair is not needed.
      {"a spanning forest, not every pair",
       {worldAt("0101", 'A', "", ""), worldAt("0103", 'A', "", ""), worldAt("0105", 'A', "", "")},
       "C0101-0103 C0103-0105"},
      // 1, 2 and 3 parsecs apart: the two shorter ones.
      {"the shortest first",
       {worldAt("0101", 'A', "", ""), worldAt("0102", 'A', "", ""), worldAt("0104", 'A', "", "")},
       "C0101-0102 C0102-0104"},
      // All three 2 apart: the first two pairs in hex order.
      {"ties in hex order",
       {worldAt("0102", 'A', "", ""), worldAt("0104", 'A', "", ""), worldAt("0303", 'A', "", "")},
       "C0102-0104 C0102-0303"},
      {"no route ends at a red zone",
       {worldAt("0101", 'A', "", ""), worldAt("0102", 'A', "", "", 'R'),
        worldAt("0103", 'A', "", "")},
       "C0101-0103"},
      // The amber port takes only its nearest green one (0103, 1 away, not
      // 0107, 5 away); the two green ones are 4 apart and joined.
      {"an amber port to its nearest green one",
       {worldAt("0102", 'A', "", "", 'A'), worldAt("0103", 'A', "", ""),
        worldAt("0107", 'A', "", "")},
       "C0102-0103 C0103-0107"},
      {"two amber ports are not joined",
       {worldAt("0101", 'A', "", "", 'A'), worldAt("0102", 'A', "", "", 'A')},
       ""},
      {"an amber port with the nearest green one 5 away",
       {worldAt("0101", 'A', "", "", 'A'), worldAt("0106", 'A', "", "")},
       ""},
      // Two green ones 1 from the amber one (zone B counts as green): the
      // first in hex order.
      {"an amber port's tie in hex order",
       {worldAt("0102", 'A', "", ""), worldAt("0103", 'A', "", "", 'A'),
        worldAt("0104", 'A', "", "", 'B')},
       "C0102-0103 C0102-0104"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(routeText(routesOf(c.worlds)), c.routes) << c.what;
  }
}

TEST(Routes, TradeJoinsWorldsThatComplementEachOther) {
  const struct {
    const char* what;
    std::vector<SectorWorld> worlds;
    const char* routes;
  } cases[] = {
      {"In with As, De, Ic and Ni",
       {worldAt("0101", 'C', "", "In"), worldAt("0102", 'C', "", "As"),
        worldAt("0201", 'C', "", "De Po"), worldAt("0701", 'C', "", "In"),
        worldAt("0702", 'C', "", "Ic"), worldAt("0703", 'C', "", "Lo Ni")},
       "T0101-0102 T0101-0201 T0701-0702 T0701-0703"},
      {"Hi and Ri with Ag and Wa",
       {worldAt("0101", 'C', "", "Hi"), worldAt("0104", 'C', "", "Ag"),
        worldAt("0701", 'C', "", "Ri"), worldAt("0702", 'C', "", "Wa")},
       "T0101-0104 T0701-0702"},
      {"alike worlds and unrelated codes trade nothing",
       {worldAt("0101", 'C', "", "In"), worldAt("0102", 'C', "", "In"),
        worldAt("0103", 'C', "", "Ag"), worldAt("0104", 'C', "", "Wa")},
       ""},
      {"one route for a pair that complements twice",
       {worldAt("0101", 'C', "", "In Hi"), worldAt("0102", 'C', "", "Ni Ag")},
       "T0101-0102"},
      {"a code is a whole word",
       {worldAt("0101", 'C', "", "Ind"), worldAt("0102", 'C', "", "Nil Ag")},
       ""},
      {"not 5 parsecs apart", {worldAt("0101", 'C', "", "In"), worldAt("0106", 'C', "", "Ni")}, ""},
      // A ring of four pairs: the longest one, 0101-0104, is not needed.
      {"a spanning forest of the pairs",
       {worldAt("0101", 'C', "", "In"), worldAt("0102", 'C', "", "Ni"),
        worldAt("0103", 'C', "", "In"), worldAt("0104", 'C', "", "Ni")},
       "T0101-0102 T0102-0103 T0103-0104"},
      {"an amber world keeps only its shortest pair with a green one",
       {worldAt("0101", 'C', "", "Ni"), worldAt("0103", 'C', "", "In", 'A'),
        worldAt("0104", 'C', "", "Ni")},
       "T0103-0104"},
      {"two amber worlds trade nothing; a red one nothing at all",
       {worldAt("0101", 'C', "", "In", 'A'), worldAt("0102", 'C', "", "Ni", 'A'),
        worldAt("0103", 'C', "", "Ni", 'R'), worldAt("0104", 'C', "", "In", 'R')},
       ""},
      // 1, 1, 2, 2 and 3 parsecs from the In world: the two at 1, then the
      // earlier of the two at 2; the Ni worlds trade with nothing else.
      {"a world takes at most three trade routes, the nearest first",
       {worldAt("0301", 'C', "", "Ni"), worldAt("0302", 'C', "", "Ni"),
        worldAt("0303", 'C', "", "In"), worldAt("0304", 'C', "", "Ni"),
        worldAt("0305", 'C', "", "Ni"), worldAt("0306", 'C', "", "Ni")},
       "T0301-0303 T0302-0303 T0303-0304"},
      // 0303 is full by the pairs at 2; the amber world at 0305 takes 0307.
      {"an amber world's nearest partner that is full is passed over",
       {worldAt("0301", 'C', "", "Ni"), worldAt("0302", 'C', "", "Ni"),
        worldAt("0303", 'C', "", "In"), worldAt("0304", 'C', "", "Ni"),
        worldAt("0305", 'C', "", "Ni", 'A'), worldAt("0307", 'C', "", "In")},
       "T0301-0303 T0302-0303 T0303-0304 T0304-0307 T0305-0307"},
      {"communication routes have no such limit",
       {worldAt("0301", 'A', "", ""), worldAt("0302", 'A', "", ""), worldAt("0303", 'A', "", ""),
        worldAt("0304", 'A', "", ""), worldAt("0305", 'A', "", "")},
       "C0301-0302 C0302-0303 C0303-0304 C0304-0305"},
      {"both kinds at once, communication first",
       {worldAt("0101", 'A', "", "In"), worldAt("0102", 'A', "N", "Ni")},
       "C0101-0102 T0101-0102"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(routeText(routesOf(c.worlds)), c.routes) << c.what;
  }
}

// A sector of worlds from a fixed stream of draws, with every kind of world.
std::vector<SectorWorld> mixedSector() {
  std::uint64_t state = 12345;
  const auto draw = [&state](int below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(below));
  };
  const char* const remarks[] = {"In", "Ni", "Hi Ri", "Ag", "Wa", "As", "De Po", "Ic", "Lo", ""};
  std::vector<SectorWorld> worlds;
  for (int index = 0; index < kSectorHexes; ++index) {
    if (draw(2) == 0) continue;
    SectorWorld value;
    value.hex = hexAt(sectorArea(), index);
    value.uwp.starport = "AABCDEX"[draw(7)];
    if (draw(4) == 0) value.bases.assign(1, 'N');  // assign: GCC 12 warns wrongly of "N"
    value.remarks = remarks[draw(10)];
    value.zone = "GGGGGGAR"[draw(8)];
    worlds.push_back(value);
  }
  return worlds;
}

// Which green worlds are joined, directly or not, by the edges given.
std::vector<int> components(int count, const std::vector<std::pair<int, int>>& edges) {
  std::vector<int> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&parent](int i) {
    while (parent[i] != i) i = parent[i];
    return i;
  };
  for (const auto& [a, b] : edges) parent[root(a)] = root(b);
  std::vector<int> of(count);
  for (int i = 0; i < count; ++i) of[i] = root(i);
  return of;
}

// Over a whole sector: every route at most 4 parsecs, no red end; the green
// routes of each kind are a forest (no route more than joining its worlds
// needs); the communication routes join exactly the green worlds that its
// pairs join, the trade routes as many as three routes a world allow: a
// green pair left out is joined otherwise or has a world with three trade
// routes; each amber world has at most one route of a kind, to a green world.
TEST(Routes, OverASectorEachKindIsASpanningForestOfItsPairs) {
  const std::vector<SectorWorld> worlds = mixedSector();
  const std::vector<Route> routes = routesOf(worlds);
  const auto indexOf = [&worlds](const Hex& hex) {
    for (std::size_t i = 0; i < worlds.size(); ++i) {
      if (*worlds[i].hex == hex) return static_cast<int>(i);
    }
    return -1;
  };
  const auto complements = [](const std::string& a, const std::string& b) {
    const auto has = [](const std::string& remarks, const char* codes) {
      for (const char* code = codes; *code != 0; code += 3) {
        if (remarks.find(std::string(code, 2)) != std::string::npos) return true;
      }
      return false;
    };
    return (has(a, "In ") && has(b, "As De Ic Ni ")) || (has(b, "In ") && has(a, "As De Ic Ni ")) ||
           (has(a, "Hi Ri ") && has(b, "Ag Wa ")) || (has(b, "Hi Ri ") && has(a, "Ag Wa "));
  };
  for (const RouteKind kind : {RouteKind::Communication, RouteKind::Trade}) {
    const auto pairs = [&](const SectorWorld& a, const SectorWorld& b) {
      if (kind == RouteKind::Trade) return complements(a.remarks, b.remarks);
      return (a.uwp.starport == 'A' || a.bases == "N") && (b.uwp.starport == 'A' || b.bases == "N");
    };
    std::vector<std::pair<int, int>> greenRoutes;
    std::vector<int> amberRoutes(worlds.size(), 0);
    std::vector<int> routesOfWorld(worlds.size(), 0);
    for (const Route& route : routes) {
      if (route.kind != kind) continue;
      const int a = indexOf(route.start);
      const int b = indexOf(route.end);
      ASSERT_GE(a, 0);
      ASSERT_GE(b, 0);
      EXPECT_LT(sectorIndex(route.start), sectorIndex(route.end));
      EXPECT_LE(hexDistance(route.start, route.end), 4);
      EXPECT_TRUE(pairs(worlds[a], worlds[b]));
      EXPECT_NE(worlds[a].zone, 'R');
      EXPECT_NE(worlds[b].zone, 'R');
      ++routesOfWorld[a];
      ++routesOfWorld[b];
      if (worlds[a].zone == 'A' || worlds[b].zone == 'A') {
        EXPECT_NE(worlds[a].zone, worlds[b].zone) << "two amber worlds";
        ++amberRoutes[worlds[a].zone == 'A' ? a : b];
      } else {
        greenRoutes.emplace_back(a, b);
      }
    }
    std::vector<std::pair<int, int>> greenPairs;
    const int count = static_cast<int>(worlds.size());
    for (int a = 0; a < count; ++a) {
      for (int b = a + 1; b < count; ++b) {
        if (worlds[a].zone == 'G' && worlds[b].zone == 'G' &&
            hexDistance(*worlds[a].hex, *worlds[b].hex) <= 4 && pairs(worlds[a], worlds[b])) {
          greenPairs.emplace_back(a, b);
        }
      }
    }
    const std::vector<int> joined = components(count, greenRoutes);
    int groups = 0;
    for (int i = 0; i < count; ++i) groups += joined[i] == i ? 1 : 0;
    EXPECT_EQ(greenRoutes.size(), static_cast<std::size_t>(count - groups)) << "a forest";
    if (kind == RouteKind::Communication) {
      const std::vector<int> reachable = components(count, greenPairs);
      for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
          EXPECT_EQ(joined[i] == joined[j], reachable[i] == reachable[j]) << i << " " << j;
        }
      }
    } else {
      for (const auto& [a, b] : greenPairs) {
        EXPECT_TRUE(joined[a] == joined[b] || routesOfWorld[a] == 3 || routesOfWorld[b] == 3)
            << a << " " << b;
      }
      EXPECT_LE(*std::max_element(routesOfWorld.begin(), routesOfWorld.end()), 3);
    }
    EXPECT_LE(*std::max_element(amberRoutes.begin(), amberRoutes.end()), 1);
    EXPECT_GT(greenRoutes.size(), 20u) << "the sector has routes of this kind";
  }
  // The communication routes, then the trade routes, each in hex order.
  EXPECT_TRUE(std::is_sorted(routes.begin(), routes.end(), [](const Route& a, const Route& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.start != b.start) return sectorIndex(a.start) < sectorIndex(b.start);
    return sectorIndex(a.end) < sectorIndex(b.end);
  }));
}

}  // namespace
