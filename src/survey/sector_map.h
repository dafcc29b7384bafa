// The SVG map of a subsector or a sector, in three pieces so that it is
// written while the worlds are made: the page with the hex grid and each
// hex's number, then each world in its hex, then the legend.
//
// Flat-topped hexes in columns, 0101 at the top left, even columns half a hex
// lower; lengths in millimetres. A subsector fits a printed A4 or Letter page.
#pragma once

#include <cstdint>
#include <string>

#include "survey/hex_grid.h"
#include "survey/sector_world.h"
#include "survey/survey_options.h"
#include "survey/xml_text.h"

// The XML declaration, the page, the title with the seed, the grid.
void appendMapStart(std::string& out, const SurveyOptions& survey, std::uint64_t runSeed);

// A world in its hex: a disc (filled when it has water), the zone as an
// amber or red ring, marks for its bases and gas giants, its starport
// above, its name and UWP below.
void appendMapWorld(std::string& out, const SurveyOptions& survey, const SectorWorld& value);

// The legend, with how many worlds the hexes hold, and the end of the page.
void appendMapEnd(std::string& out, const SurveyOptions& survey, std::uint64_t worldCount);
