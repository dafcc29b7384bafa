// The atlas: the --map SVG of a sector or a subsector in one HTML page that
// works opened from disk and asks for nothing over a network (its
// Content-Security-Policy allows its own script and style, by their hashes,
// and nothing else). Over the map, a link for each world that opens its
// card (its report pages as the dialogue shows them, its UWP in both
// alphabets, its routes, its dice where it was made here) and an area for
// each subsector that zooms to it; a search and filters that dim the worlds
// that do not match; the keyboard and a screen reader go from world to
// world. The worlds' data stands in the page as JSON for its one script,
// every text of it escaped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_content.h"
#include "map/map_svg.h"
#include "report/line_list.h"

// What the worlds' cards show that the map does not, for each world in the
// map's order: the rows of its three report pages as the dialogue shows
// them, and its dice, a line a rule (none for a world read from a file),
// all one world after another in `lines`; `counts` gives each world's rows
// of pages 1, 2 and 3 and its lines of dice.
struct AtlasCards {
  LineList lines;
  std::vector<std::array<std::uint16_t, 4>> counts;
};

// The page, for the worlds of `map` and their cards.
void appendAtlas(SvgOut& out, const MapContent& map, const AtlasCards& cards);

// The page's own script and style, whose hashes its policy names.
std::string_view atlasScript();
std::string atlasStyle();
