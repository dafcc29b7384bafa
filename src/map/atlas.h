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
#include <string>
#include <vector>

#include "map/map_content.h"

// What a world's card shows that the map does not: the rows of its three
// report pages as the dialogue shows them, and its dice, a line a rule each
// ended by LF (empty for a world read from a file).
struct AtlasCard {
  std::array<std::vector<std::string>, 3> pages;
  std::string dice;
};

// The page, for the worlds of `map` and their cards, one for each world in
// the same order.
void appendAtlas(std::string& out, const MapContent& map, const std::vector<AtlasCard>& cards);

// The page's own script and style, whose hashes its policy names.
std::string_view atlasScript();
std::string atlasStyle();
