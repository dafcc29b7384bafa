// The list of a subsector's worlds under its map, as lines of text in
// DejaVu Sans Mono.
#pragma once

#include <string>
#include <vector>

#include "map/map_svg.h"
#include "sector/sector_world.h"

// The world list in the box of `width` by `height` millimetres from `at`:
// a header, then a line for each world in the order given (hex, name, UWP,
// bases with the non-military base as a square, remarks, zone, PBG), each
// column as wide as its longest value, in one to three columns of lines,
// whichever sets it largest; "(no worlds)" under the header for none.
void appendWorldList(SvgOut& out, const std::vector<const SectorWorld*>& worlds, MapPoint at,
                     double width, double height);
