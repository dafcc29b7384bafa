#include "map/map_grid.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "map/map_marks.h"
#include "map/world_title.h"
#include "sector/routes.h"
#include "sector/sector_world.h"

namespace {

// Around a world's centre, in map units: the marks beside, the text above
// and below.
constexpr double kRouteGap = 2.6;  // a route stops short of the centre
constexpr double kMarkOffsetX = 6.2;
constexpr double kMarkAbove = -1.8;
constexpr double kMarkBelow = 1.9;

// The corners of a hex, from the right one clockwise (y grows downwards).
std::array<MapPoint, 6> cornersOf(MapPoint centre) {
  const double half = kRadius / 2;
  const double down = kHexHeight / 2;
  return {{{centre.x + kRadius, centre.y},
           {centre.x + half, centre.y + down},
           {centre.x - half, centre.y + down},
           {centre.x - kRadius, centre.y},
           {centre.x - half, centre.y - down},
           {centre.x + half, centre.y - down}}};
}

void appendHexOutline(SvgOut& out, MapPoint centre) {
  const auto corners = cornersOf(centre);
  for (int i = 0; i < 6; ++i) {
    out += i == 0 ? 'M' : 'L';
    appendPoint(out, corners[i].x, corners[i].y);
  }
  out += 'Z';
}

// The hex across edge `edge` (from corner edge to corner edge + 1): south
// east, south, south west, north west, north, north east.
Hex neighbourAcross(const Hex& hex, int edge) {
  const int lower = hex.column % 2 == 0 ? 1 : 0;  // an even column stands half a hex lower
  switch (edge) {
    case 0: return {hex.column + 1, hex.row + lower};
    case 1: return {hex.column, hex.row + 1};
    case 2: return {hex.column - 1, hex.row + lower};
    case 3: return {hex.column - 1, hex.row - 1 + lower};
    case 4: return {hex.column, hex.row - 1};
    default: return {hex.column + 1, hex.row - 1 + lower};
  }
}

bool inSector(const Hex& hex) {
  return hex.column >= 1 && hex.column <= kSectorColumns && hex.row >= 1 && hex.row <= kSectorRows;
}

// The edges between subsectors, and round the sector, as one path.
void appendSubsectorBorders(SvgOut& out, const HexArea& grid) {
  out += "<path";
  out += kBorderPaint;
  out += " d=\"";
  for (int index = 0; index < grid.hexCount(); ++index) {
    const Hex hex = hexAt(grid, index);
    const auto corners = cornersOf(centreOf(grid, hex));
    for (int edge = 0; edge < 6; ++edge) {
      const Hex other = neighbourAcross(hex, edge);
      const bool outside = !inSector(other);
      // An edge between two subsectors is drawn from the hex with the lower index.
      if (!outside &&
          (subsectorOf(other) == subsectorOf(hex) || sectorIndex(other) < sectorIndex(hex))) {
        continue;
      }
      const MapPoint from = corners[edge];
      const MapPoint to = corners[(edge + 1) % 6];
      out += 'M';
      appendPoint(out, from.x, from.y);
      out += 'L';
      appendPoint(out, to.x, to.y);
    }
  }
  out += "\"/>\n";
}

// A world, titled for hover: its body and zone, its name; in full detail
// its bases and gas giants beside, its starport above and its UWP below.
void appendWorld(SvgOut& out, const MapFrame& frame, const SectorWorld& value) {
  const MapPoint centre = centreOf(frame.grid, *value.hex);
  out += "<g><title>";
  appendXmlText(out, worldTitle(value));
  out += "</title>\n";
  if (value.zone == 'A' || value.zone == 'R') appendZoneRing(out, centre, value.zone);
  appendBody(out, centre, value);
  const std::string_view name = value.name;
  if (frame.detail == MapDetail::Overview) {
    appendText(out, {centre.x, centre.y + 7.6}, fittedSize(name, 30, 4.2), name);
    out += "</g>\n";
    return;
  }
  const double left = centre.x - kMarkOffsetX;
  const double right = centre.x + kMarkOffsetX;
  if (hasNavalBase(value)) appendNavalMark(out, {left, centre.y + kMarkAbove});
  if (hasScoutBase(value)) appendScoutMark(out, {left, centre.y + kMarkBelow});
  if (value.nonMilitaryBase) appendNonMilitaryMark(out, {right, centre.y + kMarkBelow});
  if (value.pbg && (*value.pbg)[2] > 0) appendGasGiantMark(out, {right, centre.y + kMarkAbove});
  appendText(out, {centre.x, centre.y - 4.7}, 2.8, std::string_view(&value.uwp.starport, 1),
             " font-weight=\"bold\"");
  // Long names are set smaller so that they stay within the hex.
  appendText(out, {centre.x, centre.y + 6.9}, fittedSize(name, 14, 2.6), name);
  appendText(out, {centre.x, centre.y + 9.0}, 1.9,
             uwpView(uwpText(value.uwp, DigitAlphabet::EHex)));
  out += "</g>\n";
}

// The worlds by their place in the sector, for the routes' titles.
struct WorldIndex {
  std::array<const SectorWorld*, kSectorHexes> at{};
};

WorldIndex indexOf(const std::vector<SectorWorld>& worlds) {
  WorldIndex index;
  for (const SectorWorld& value : worlds) {
    if (value.hex && index.at[sectorIndex(*value.hex)] == nullptr) {
      index.at[sectorIndex(*value.hex)] = &value;
    }
  }
  return index;
}

void appendRouteEnd(SvgOut& out, const WorldIndex& index, const Hex& hex) {
  const auto number = hexNumber(hex);
  out += std::string_view(number.data(), number.size());
  if (const SectorWorld* value = index.at[sectorIndex(hex)]; value != nullptr) {
    out += ' ';
    appendXmlText(out, value->name);
  }
}

// Each route with an end in the frame's area, under the worlds: trade
// routes first, the communication routes over them. A route that leaves
// the area is cut at its edge.
void appendRoutes(SvgOut& out, const MapFrame& frame, const MapContent& map) {
  const WorldIndex index = indexOf(map.worlds);
  const bool cut = frame.grid.hexCount() < kSectorHexes;
  if (cut) {
    out += "<clipPath id=\"grid-edge\"><rect width=\"";
    appendFixed(out, gridWidth(frame.grid));
    out += "\" height=\"";
    appendFixed(out, gridHeight(frame.grid));
    out += "\"/></clipPath>\n";
  }
  for (const RouteKind kind : {RouteKind::Trade, RouteKind::Communication}) {
    out += "<g";
    if (cut) out += " clip-path=\"url(#grid-edge)\"";
    out += kind == RouteKind::Trade ? kTradePaint : kCommunicationPaint;
    out += ">\n";
    for (const Route& route : map.routes) {
      if (route.kind != kind) continue;
      if (!frame.grid.holds(route.start) && !frame.grid.holds(route.end)) continue;
      const MapPoint a = centreOf(frame.grid, route.start);
      const MapPoint b = centreOf(frame.grid, route.end);
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const double dx = (b.x - a.x) / length * kRouteGap;
      const double dy = (b.y - a.y) / length * kRouteGap;
      appendLine(out, {a.x + dx, a.y + dy}, {b.x - dx, b.y - dy}, "><title>");
      out += kind == RouteKind::Trade ? "Trade route: " : "Communication route: ";
      appendRouteEnd(out, index, route.start);
      out += " \u2013 ";
      appendRouteEnd(out, index, route.end);
      out += "</title></line>\n";
    }
    out += "</g>\n";
  }
}

// The sixteen subsectors' names across their areas, faint behind the grid,
// each over its letter; the letter alone, larger, for one without a name.
void appendSubsectorNames(SvgOut& out, const MapFrame& frame, const SectorNames& names) {
  out += "<g";
  out += kAreaNamePaint;
  out += ">\n";
  for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
    const HexArea area = subsectorArea(subsector);
    const MapPoint first = centreOf(frame.grid, {area.firstColumn, area.firstRow});
    const MapPoint last =
        centreOf(frame.grid, {area.firstColumn + area.columns - 1, area.firstRow + area.rows - 1});
    const MapPoint middle = {(first.x + last.x) / 2, (first.y + last.y) / 2};
    const char letter = static_cast<char>('A' + subsector);
    const std::string_view name = names.subsectors[subsector];
    if (name.empty()) {
      appendText(out, {middle.x, middle.y + 25}, 70, std::string_view(&letter, 1));
      continue;
    }
    appendText(out, {middle.x, middle.y - 6}, 44, std::string_view(&letter, 1));
    appendText(out, {middle.x, middle.y + 22}, fittedSize(name, 125, 22), name);
  }
  out += "</g>\n";
}

}  // namespace

double gridWidth(const HexArea& grid) { return kColumnStep * (grid.columns - 1) + 2 * kRadius; }

double gridHeight(const HexArea& grid) { return kHexHeight * (grid.rows + 0.5); }

MapPoint centreOf(const HexArea& grid, const Hex& hex) {
  return {kRadius + kColumnStep * (hex.column - grid.firstColumn),
          kHexHeight * (hex.row - grid.firstRow + 0.5 + (hex.column % 2 == 0 ? 0.5 : 0))};
}

void appendFrame(SvgOut& out, const MapFrame& frame, const MapContent& map) {
  openScaledGroup(out, frame.at, frame.scale, std::string(kSans) + " text-anchor=\"middle\"");
  const bool sector = frame.grid.hexCount() == kSectorHexes;
  if (sector) appendSubsectorNames(out, frame, map.names);
  out += "<path";
  out += kGridPaint;
  out += " d=\"";
  for (int index = 0; index < frame.grid.hexCount(); ++index) {
    appendHexOutline(out, centreOf(frame.grid, hexAt(frame.grid, index)));
  }
  out += "\"/>\n";
  if (sector) appendSubsectorBorders(out, frame.grid);
  appendRoutes(out, frame, map);
  if (frame.detail == MapDetail::Full) {
    out += "<g fill=\"#666666\" font-size=\"2.00\">\n";
    for (int index = 0; index < frame.grid.hexCount(); ++index) {
      const Hex hex = hexAt(frame.grid, index);
      const MapPoint centre = centreOf(frame.grid, hex);
      const auto number = hexNumber(hex);
      out += "<text";
      appendAttribute(out, "x", centre.x);
      appendAttribute(out, "y", centre.y - 7.1);
      out += '>';
      out += std::string_view(number.data(), number.size());
      out += "</text>\n";
    }
    out += "</g>\n";
  }
  for (const SectorWorld& value : map.worlds) {
    if (value.hex && frame.grid.holds(*value.hex)) appendWorld(out, frame, value);
  }
  out += "</g>\n";
}
