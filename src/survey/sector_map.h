// The map of a subsector or a sector as SVG: the pages that the --map file
// holds, or that are rendered from it to PDF and PNG.
//
// Flat-topped hexes in columns, 0101 at the top left, even columns half a
// hex lower, drawn in map units (11 from a hex's centre to a corner) that a
// page scales to millimetres: 1 on the sector's sheet, less on a printed
// page. Around the grid the four directions (spinward left, trailing right,
// coreward up, rimward down), a scale of one parsec and a legend. The text
// is set in DejaVu Sans (DejaVu Sans Mono for the world list), named in the
// SVG, so that every renderer takes the same font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "survey/hex_grid.h"
#include "survey/routes.h"
#include "survey/sector_metadata.h"
#include "survey/sector_world.h"
#include "survey/survey_options.h"
#include "survey/xml_text.h"

// What a map draws: the batch's answers and seed, the names, the worlds of
// the batch's area in hex order, and their routes.
struct MapContent {
  const SurveyOptions& survey;
  std::uint64_t runSeed;
  const SectorNames& names;
  const std::vector<SectorWorld>& worlds;
  const std::vector<Route>& routes;
};

// Width and height of a sheet, in millimetres.
struct SheetSize {
  double width = 0;
  double height = 0;
};
SheetSize paperSize(Paper paper);  // A4 210 x 297, Letter 215.9 x 279.4

// A subsector's page on survey.paper: its title with its name, the map of
// its hexes (routes that leave it cut at its edge), the legend, and the list
// of its worlds in hex order as lines of text.
void appendSubsectorPage(std::string& out, const MapContent& map, int subsector);

// The sector's overview page on survey.paper: the whole grid, each world as
// its disc or belt, its zone and its name, the routes, and the sixteen
// subsectors' borders and names.
void appendOverviewPage(std::string& out, const MapContent& map);

// The sector on one sheet (578 x 873 mm) in full detail, as the
// overview draws it but with each hex's number and each world's marks,
// starport and UWP.
void appendSectorSheet(std::string& out, const MapContent& map);
SheetSize sectorSheetSize();

// The --map SVG: the subsector's page, or the sector's sheet.
void appendMapSvg(std::string& out, const MapContent& map);

// The words of a world's title, shown on hover: "Okoro (0304): C997653-6;
// scout base, non-military base; Ni; green zone", with "planetoid belt"
// after the UWP for a size-0 world.
std::string worldTitle(const SectorWorld& value);
