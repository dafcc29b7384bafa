// The sector metadata XML of the field's map tools: the sector's name, its
// subsectors' names and the routes, which their data files leave out.
//
//   <Sector>
//     <Name>...</Name>
//     <Subsectors><Subsector Index="A">...</Subsector> ... P</Subsectors>
//     <Routes><Route Start="0304" End="0506" Type="Trade"/> ...</Routes>
//   </Sector>
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sector/hex_grid.h"
#include "sector/routes.h"

// The sector's name and its sixteen subsectors' names (A to P); UTF-8, an
// empty one where there is none.
struct SectorNames {
  std::string sector;
  std::array<std::string, kSubsectorCount> subsectors;
  bool operator==(const SectorNames&) const = default;
};

// The whole metadata file, UTF-8 with LF line ends.
void appendSectorMetadata(std::string& out, const SectorNames& names,
                          const std::vector<Route>& routes);

// The names that a metadata text gives: the Sector element's first Name
// child, and each Subsector of its Subsectors by its Index (A to P, in
// either case). Those it gives replace the ones in `names`; the others stay.
// False, `names` untouched, for a text that is no such XML.
bool parseSectorNames(std::string_view text, SectorNames& names);

// parseSectorNames of the file at `path` (at most 16 MiB of it read); false
// when there is none or it cannot be read.
bool readSectorNames(const std::string& path, SectorNames& names);
