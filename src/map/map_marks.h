// The marks of a world on the map, each centred on a point in map units:
// its body (a disc, filled when it has water, or a planetoid belt), the
// ring of an amber or red zone, and the marks of its bases and gas giants.
// The grid draws them beside a world, the legend on their own.
#pragma once

#include <string>

#include "map/map_svg.h"
#include "sector/sector_world.h"

void appendDisc(std::string& out, MapPoint at, bool water);
// A planetoid belt: a scatter of small rocks where the disc would be.
void appendBelt(std::string& out, MapPoint at);
// Red for 'R', amber for any other zone.
void appendZoneRing(std::string& out, MapPoint at, char zone);
void appendNavalMark(std::string& out, MapPoint at);        // a star
void appendScoutMark(std::string& out, MapPoint at);        // a triangle
void appendNonMilitaryMark(std::string& out, MapPoint at);  // a square
void appendGasGiantMark(std::string& out, MapPoint at);     // a ringed disc

// A size-0 world: a planetoid belt.
bool isBelt(const SectorWorld& value);
// The world's body: a disc (filled when it has water) or a planetoid belt.
void appendBody(std::string& out, MapPoint centre, const SectorWorld& value);
