// The sector metadata XML of the field's map tools: the sector's name, its
// subsectors' names and the routes, which their data files leave out.
//
//   <Sector>
//     <Name>...</Name>
//     <Subsectors><Subsector Index="A">...</Subsector> ... P</Subsectors>
//     <Routes><Route Start="0304" End="0506" Type="Trade"/> ...</Routes>
//   </Sector>
//
// An existing file is kept: it is read whole, and written again byte for
// byte with only what it lacks put in.
#pragma once

#include <array>
#include <cstddef>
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

// The longest name of a sector or subsector, in characters.
constexpr std::size_t kLongestSectorName = 1000;

// A metadata file larger than this is refused unread.
constexpr std::size_t kLongestMetadata = std::size_t{4} << 20;

// Where an element of an existing file stands, by byte.
struct MetadataElement {
  bool found = false;
  std::size_t start = 0;         // its '<'
  std::size_t contentStart = 0;  // just past its start tag; where "/>" stands for <X/>
  std::size_t contentEnd = 0;    // its end tag's '<'; contentStart for <X/>
  std::size_t end = 0;           // just past its end tag
  bool empty = false;            // <X/>
  std::size_t firstChild = 0;    // '<' of its first element inside
  std::size_t lastChildEnd = 0;  // just past its last element inside
  bool hasChildren = false;
};

// What an existing metadata file holds, and where.
struct SectorMetadata {
  std::string text;               // the whole file as read
  SectorNames names;              // what it names, blanks collapsed; empty where it names nothing
  bool hasRoutes = false;         // it has Route elements in its Routes
  std::vector<Route> routes;      // those with both ends in this sector, to draw
  MetadataElement sector;         // the root
  MetadataElement name;           // the root's first Name
  MetadataElement subsectorList;  // the root's first Subsectors
  std::array<MetadataElement, kSubsectorCount> subsectors;  // the first Subsector of each letter
  std::vector<std::size_t> subsectorOrder;  // the letters of those, in the file's order
  MetadataElement routeList;                // the root's first Routes
};

// What is wrong with a metadata text: where (the byte) and the words "what
// is wrong (what was expected)".
struct MetadataProblem {
  std::size_t at = 0;
  std::string words;
};

// Reads a metadata text into `metadata` (its text a copy): one sector's
// metadata, well-formed XML whose root element is Sector. Names are the
// root's first Name and each Subsector of its first Subsectors by its Index
// (A to P, in either case; the first of each letter), their blanks
// collapsed; a name holding a character that firstRefusedCharacter refuses,
// or an element, is a problem. Routes are the Route elements of the first
// Routes: Start and End hexes (0101 to 3240) needed, Type Trade (in any
// case) or another kind, drawn as communication; one whose StartOffsetX,
// StartOffsetY, EndOffsetX or EndOffsetY is not 0 ends in another sector
// and is not drawn, nor one from a hex to itself. False with the problem.
bool readSectorMetadata(std::string_view text, SectorMetadata& metadata, MetadataProblem& problem);

// A new metadata file, UTF-8 with LF line ends: the Name where there is
// one, the Subsectors with a Subsector for each name there is, and the
// Routes.
void appendSectorMetadata(std::string& out, const SectorNames& names,
                          const std::vector<Route>& routes);

// The existing file again, byte for byte, with what it lacks put in among
// its elements, indented and with line ends as its neighbours are: the
// sector's name where it has none (and in place of its own where
// names.sector differs, as --name asks), each subsector's name it lacks (in
// its Subsector, or a new one in letter order, in a Subsectors made after
// the Name if need be), and the routes when it has none.
void appendMergedMetadata(std::string& out, const SectorMetadata& metadata,
                          const SectorNames& names, const std::vector<Route>& routes);
