// Routes between the worlds of a batch, made or read from a file, for the
// map and the sector metadata. Distances are parsecs (hex steps); no route
// ends at a red-zone world (zone R); ties go to the earlier hex in hex order.
//
// Communication routes join the worlds with a class A starport or a naval
// base: an amber one (zone A) to its nearest green one at most 4 parsecs
// away, the green ones within 4 parsecs of each other by a minimum spanning
// forest (the shortest pairs first). Trade routes join worlds at most 4
// parsecs apart of which one complements the other (In with As, De, Ic or
// Ni; Hi or Ri with Ag or Wa): an amber world by its shortest such pair with
// a green world, the green ones by a minimum spanning forest of such pairs;
// a world takes at most three trade routes, to its nearest partners first,
// so that no world becomes the hub of a spider of them. Zones other than A
// and R count as green.
#pragma once

#include <vector>

#include "sector/hex_grid.h"
#include "sector/sector_world.h"

enum class RouteKind { Communication, Trade };

struct Route {
  Hex start;  // the earlier hex in hex order
  Hex end;
  RouteKind kind = RouteKind::Communication;
  bool operator==(const Route&) const = default;
};

constexpr int kLongestRoute = 4;
constexpr int kMostTradeRoutes = 3;  // of one world

// The routes of the worlds (those without a hex are left out): the
// communication routes, then the trade routes, each in hex order of their
// start, then of their end.
std::vector<Route> routesOf(const std::vector<SectorWorld>& worlds);
