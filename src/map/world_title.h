// A world's title on the map, which a browser shows on hover.
#pragma once

#include <string>

#include "map/map_svg.h"
#include "sector/sector_world.h"

// The words of a world's title, shown on hover: "Okoro (0304): C997653-6;
// scout base, non-military base; Ni; green zone", with "planetoid belt"
// after the UWP for a size-0 world.
std::string worldTitle(const SectorWorld& value);
// The same escaped for XML, written into the map's SVG.
void appendWorldTitle(SvgOut& out, const SectorWorld& value);
