// The marks of a world on the map, each centred on a point in map units:
// its body (a disc, filled when it has water, or a planetoid belt), the
// ring of an amber or red zone, and the marks of its bases (a file's other
// codes too) and gas giants.
// The grid draws them beside a world, the legend on their own.
#pragma once

#include <string>

#include "map/map_svg.h"
#include "sector/sector_world.h"

enum class Water { Some, None, NotKnown };
void appendDisc(SvgOut& out, MapPoint at, Water water);
// A planetoid belt: a scatter of small rocks where the disc would be.
void appendBelt(SvgOut& out, MapPoint at);
// Red for 'R', amber for any other zone.
void appendZoneRing(SvgOut& out, MapPoint at, char zone);
void appendNavalMark(SvgOut& out, MapPoint at);        // a star
void appendScoutMark(SvgOut& out, MapPoint at);        // a triangle
void appendNonMilitaryMark(SvgOut& out, MapPoint at);  // a square
void appendGasGiantMark(SvgOut& out, MapPoint at);     // a ringed disc
// Another base code of a file: its letter in a small box, titled with it.
void appendBaseCodeMark(SvgOut& out, MapPoint at, char code);

// The world's base codes that have no mark above (all but N, S and A, which
// is both), each once, in the order written.
std::string otherBaseCodes(const SectorWorld& value);
// "military base (M)", "base code W".
std::string baseCodeWords(char code);

// A size-0 world: a planetoid belt.
bool isBelt(const SectorWorld& value);
// Its hydrographics as the disc shows them: not known where a file gives
// '?' (a size not known is drawn as a disc).
Water waterOf(const SectorWorld& value);
// The world's body: a disc (blue with water, white without, grey where not
// known) or a planetoid belt.
void appendBody(SvgOut& out, MapPoint centre, const SectorWorld& value);
