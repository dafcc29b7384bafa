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

#include <string>

#include "map/map_content.h"
#include "map/map_grid.h"
#include "map/map_svg.h"
#include "map/paper.h"

// A subsector's page on the map's paper: its title with its name, the map of
// its hexes (routes that leave it cut at its edge, with a note of where they
// go), the legend, and the list
// of its worlds in hex order as lines of text.
void appendSubsectorPage(SvgOut& out, const MapContent& map, int subsector);

// The sector's overview page on the map's paper: the whole grid, each world as
// its disc or belt, its zone and its name, the routes, and the sixteen
// subsectors' borders and names; it says that the subsectors' pages follow
// where they do.
void appendOverviewPage(SvgOut& out, const MapContent& map, bool pagesFollow);

// The sector on one sheet (578 x 873 mm) in full detail, as the
// overview draws it but with each hex's number and each world's marks,
// starport and UWP.
void appendSectorSheet(SvgOut& out, const MapContent& map);
SheetSize sectorSheetSize();

// The --map SVG: the subsector's page, or the sector's sheet.
void appendMapSvg(SvgOut& out, const MapContent& map);
// The same added to a text of its own (the atlas's page).
void appendMapSvg(std::string& out, const MapContent& map);
// Where it draws the grid, and its sheet.
MapFrame subsectorPageFrame(int subsector);
MapFrame sectorSheetFrame();
MapFrame mapSvgFrame(const MapContent& map);
SheetSize mapSvgSheet(const MapContent& map);
