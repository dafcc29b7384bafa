// What a map is drawn from.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "map/paper.h"
#include "sector/routes.h"
#include "sector/sector_metadata.h"
#include "sector/sector_world.h"

// What a map draws: the names, the worlds of the batch's area in hex order
// and their routes; the seed and the answers for its heading; its paper, and
// the subsector it shows (none: the whole sector).
struct MapContent {
  const SectorNames& names;
  const std::vector<SectorWorld>& worlds;
  const std::vector<Route>& routes;
  // The seed of made worlds; none for worlds read from a file.
  std::optional<std::uint64_t> runSeed;
  // The words after the seed under a heading: "Standard nature, starports
  // rolled, density standard (3 in 6)".
  std::string_view answers;
  Paper paper = Paper::A4;
  std::optional<int> subsector;
};
