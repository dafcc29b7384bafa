#include "map/map_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/map_marks.h"
#include "map/name_lines.h"
#include "map/route_paths.h"
#include "map/world_title.h"
#include "sector/routes.h"
#include "sector/sector_world.h"

namespace {

// Around a world's centre, in map units: the marks beside, the text above
// and below.
constexpr double kMarkOffsetX = 6.2;
constexpr double kMarkAbove = -1.8;
constexpr double kMarkBelow = 1.9;

// The corners of a hex, from the right one clockwise (y grows downwards):
// which of its corner columns and rows each takes.
constexpr int kCornerColumn[6] = {0, 1, 2, 3, 2, 1};  // +radius, +half, -half, -radius
constexpr int kCornerRow[6] = {0, 1, 1, 0, 2, 2};     // the centre's, +down, -down

// The corners' coordinates of the grid's hexes as text, written once for
// the grid: one hex's corners share them with its neighbours', so each is
// formatted once and copied after.
struct CornerTexts {
  struct Text {
    std::array<char, kLongestFixed> text{};
    std::size_t size = 0;
    std::string_view view() const { return {text.data(), size}; }
  };
  std::vector<std::array<Text, 4>> columns;  // by the grid's column
  std::vector<std::array<Text, 3>> rows[2];  // by the grid's row; odd, even columns
};

CornerTexts::Text fixedText(double value) {
  CornerTexts::Text text;
  text.size = static_cast<std::size_t>(putFixed(text.text.data(), value) - text.text.data());
  return text;
}

CornerTexts cornerTextsOf(const HexArea& grid) {
  const double half = kRadius / 2;
  const double down = kHexHeight / 2;
  CornerTexts texts;
  for (int column = 0; column < grid.columns; ++column) {
    const double x = centreOf(grid, {grid.firstColumn + column, grid.firstRow}).x;
    texts.columns.push_back(
        {fixedText(x + kRadius), fixedText(x + half), fixedText(x - half), fixedText(x - kRadius)});
  }
  for (int even = 0; even < 2; ++even) {
    // A column of the parity asked: the first, or the one after it.
    const int column = grid.firstColumn + ((grid.firstColumn % 2 == 0) == (even == 1) ? 0 : 1);
    for (int row = 0; row < grid.rows; ++row) {
      const double y = centreOf(grid, {column, grid.firstRow + row}).y;
      texts.rows[even].push_back({fixedText(y), fixedText(y + down), fixedText(y - down)});
    }
  }
  return texts;
}

// Corner `corner` of the hex, as "x,y".
// A corner's text, copied whole from its fixed place (a copy of a known
// size, with no call), the part written kept.
void appendCornerText(SvgOut& out, const CornerTexts::Text& text) {
  std::memcpy(out.room(text.text.size()), text.text.data(), text.text.size());
  out.at += text.size;
}

void appendCorner(SvgOut& out, const CornerTexts& texts, const HexArea& grid, const Hex& hex,
                  int corner) {
  appendCornerText(out, texts.columns[static_cast<std::size_t>(hex.column - grid.firstColumn)]
                                     [static_cast<std::size_t>(kCornerColumn[corner])]);
  out += ',';
  appendCornerText(out,
                   texts.rows[hex.column % 2 == 0 ? 1 : 0][static_cast<std::size_t>(
                       hex.row - grid.firstRow)][static_cast<std::size_t>(kCornerRow[corner])]);
}

void appendHexOutline(SvgOut& out, const CornerTexts& texts, const HexArea& grid, const Hex& hex) {
  for (int corner = 0; corner < 6; ++corner) {
    out += corner == 0 ? 'M' : 'L';
    appendCorner(out, texts, grid, hex, corner);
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
void appendSubsectorBorders(SvgOut& out, const CornerTexts& texts, const HexArea& grid) {
  out += "<path";
  out += kBorderPaint;
  out += " d=\"";
  for (int index = 0; index < grid.hexCount(); ++index) {
    const Hex hex = hexAt(grid, index);
    // A hex off its subsector's outer columns and rows has only neighbours
    // of its own subsector.
    const int column = (hex.column - 1) % kSubsectorColumns;
    const int row = (hex.row - 1) % kSubsectorRows;
    if (column > 0 && column < kSubsectorColumns - 1 && row > 0 && row < kSubsectorRows - 1) {
      continue;
    }
    for (int edge = 0; edge < 6; ++edge) {
      const Hex other = neighbourAcross(hex, edge);
      const bool outside = !inSector(other);
      // An edge between two subsectors is drawn from the hex with the lower index.
      if (!outside &&
          (subsectorOf(other) == subsectorOf(hex) || sectorIndex(other) < sectorIndex(hex))) {
        continue;
      }
      out += 'M';
      appendCorner(out, texts, grid, hex, edge);
      out += 'L';
      appendCorner(out, texts, grid, hex, (edge + 1) % 6);
    }
  }
  out += "\"/>\n";
}

// The lines of a world's name on the map: in a hex of full detail, between
// the disc and the UWP; in the overview, below the disc.
NameLines worldNameLines(const MapFrame& frame, std::string_view name) {
  return frame.detail == MapDetail::Overview ? nameLines(name, 30, 4.2, 4.2)
                                             : nameLines(name, 14, 2.6, 2.1);
}

// Where a name's lines stand: the first one's baseline, from the centre, and
// the second's (the same for one line). In full detail a second line goes
// where one line stands, the first above it; in the overview, below the first.
std::pair<double, double> nameBaselines(const MapFrame& frame, const NameLines& lines) {
  const double step = lines.size * 1.02;
  if (frame.detail == MapDetail::Overview) {
    return {7.6, lines.second.empty() ? 7.6 : 7.6 + step};
  }
  if (lines.second.empty()) return {6.9, 6.9};
  return {7.05 - step, 7.05};
}

void appendName(SvgOut& out, MapPoint centre, const MapFrame& frame, const NameLines& lines,
                std::string_view extra) {
  const auto [first, second] = nameBaselines(frame, lines);
  appendText(out, {centre.x, centre.y + first}, lines.size, lines.first, extra);
  if (!lines.second.empty()) {
    appendText(out, {centre.x, centre.y + second}, lines.size, lines.second, extra);
  }
}

// A label's box, from its hex's centre, in map units.
struct Box {
  double left;
  double top;
  double right;
  double bottom;
};

constexpr Box kNumberBox = {-2.5, -8.7, 2.5, -6.6};
constexpr Box kStarportBox = {-1.1, -6.9, 1.1, -4.2};
constexpr Box kUwpBox = {-5.2, 7.5, 5.2, 9.5};

Box nameBox(const MapFrame& frame, const NameLines& lines) {
  const auto [first, second] = nameBaselines(frame, lines);
  const std::size_t characters =
      std::max(characterCount(lines.first), characterCount(lines.second));
  const double half = kSansAdvance * lines.size * static_cast<double>(characters) / 2;
  return {-half, first - 0.75 * lines.size, half, second + 0.25 * lines.size};
}

// Whether the segment from `a` to `b` comes within `reach` of the box.
bool segmentNears(MapPoint a, MapPoint b, const Box& box, double reach) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - (box.left - reach), box.right + reach - a.x, a.y - (box.top - reach),
                       box.bottom + reach - a.y};
  double from = 0;
  double to = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      from = std::max(from, t);
    } else {
      to = std::min(to, t);
    }
    if (from > to) return false;
  }
  return true;
}

// Which labels a route passes behind, by their hex's place in the sector:
// their hex's number, and the world's starport, name and UWP.
struct Halos {
  // Where a world's name stands, and the box it takes.
  std::array<bool, kSectorHexes> named{};
  std::array<Box, kSectorHexes> nameBoxes{};
  std::array<bool, kSectorHexes> number{};
  std::array<bool, kSectorHexes> starport{};
  std::array<bool, kSectorHexes> name{};
  std::array<bool, kSectorHexes> uwp{};
};

// A trade route's half breadth with the halo's: where a line comes nearer a
// label than this, the label needs its halo.
constexpr double kHaloReach = 0.8 + 0.3;

void markHalos(Halos& halos, const MapFrame& frame, const Route& route, const RoutePath& path) {
  const int firstColumn =
      std::max(frame.grid.firstColumn, std::min(route.start.column, route.end.column) - 1);
  const int lastColumn = std::min(frame.grid.firstColumn + frame.grid.columns - 1,
                                  std::max(route.start.column, route.end.column) + 1);
  const int firstRow = std::max(frame.grid.firstRow, std::min(route.start.row, route.end.row) - 1);
  const int lastRow = std::min(frame.grid.firstRow + frame.grid.rows - 1,
                               std::max(route.start.row, route.end.row) + 1);
  Box reach = {path.points[0].x, path.points[0].y, path.points[0].x, path.points[0].y};
  for (int i = 1; i < path.count; ++i) {
    const MapPoint point = path.points[static_cast<std::size_t>(i)];
    reach = {std::min(reach.left, point.x), std::min(reach.top, point.y),
             std::max(reach.right, point.x), std::max(reach.bottom, point.y)};
  }
  const auto meets = [&](MapPoint centre, const Box& box) {
    const Box at = {centre.x + box.left, centre.y + box.top, centre.x + box.right,
                    centre.y + box.bottom};
    if (at.left > reach.right + kHaloReach || at.right < reach.left - kHaloReach ||
        at.top > reach.bottom + kHaloReach || at.bottom < reach.top - kHaloReach) {
      return false;
    }
    for (int i = 0; i + 1 < path.count; ++i) {
      if (segmentNears(path.points[static_cast<std::size_t>(i)],
                       path.points[static_cast<std::size_t>(i + 1)], at, kHaloReach)) {
        return true;
      }
    }
    return false;
  };
  for (int column = firstColumn; column <= lastColumn; ++column) {
    for (int row = firstRow; row <= lastRow; ++row) {
      const Hex hex{column, row};
      const int index = sectorIndex(hex);
      const MapPoint centre = centreOf(frame.grid, hex);
      const bool full = frame.detail == MapDetail::Full;
      if (full && !halos.number[index]) halos.number[index] = meets(centre, kNumberBox);
      if (!halos.named[index]) continue;  // no world drawn here
      if (!halos.name[index]) {
        halos.name[index] = meets(centre, halos.nameBoxes[index]);
      }
      if (full && !halos.starport[index]) halos.starport[index] = meets(centre, kStarportBox);
      if (full && !halos.uwp[index]) halos.uwp[index] = meets(centre, kUwpBox);
    }
  }
}

// A world, titled for hover: its body and zone, its name; in full detail
// its bases and gas giants beside, its starport above and its UWP below.
// Each text that a route passes behind stands on a halo of the paper's
// colour, so that the route never covers its letters.
void appendWorld(SvgOut& out, const MapFrame& frame, const SectorWorld& value,
                 const NameLines& lines, const Halos& halos) {
  const MapPoint centre = centreOf(frame.grid, *value.hex);
  const int index = sectorIndex(*value.hex);
  out += "<g><title>";
  appendWorldTitle(out, value);
  out += "</title>\n";
  if (value.zone == 'A' || value.zone == 'R') appendZoneRing(out, centre, value.zone);
  appendBody(out, centre, value);
  if (frame.detail == MapDetail::Overview) {
    appendName(out, centre, frame, lines, halos.name[index] ? kHalo : std::string_view());
    out += "</g>\n";
    return;
  }
  const double left = centre.x - kMarkOffsetX;
  const double right = centre.x + kMarkOffsetX;
  if (hasNavalBase(value)) appendNavalMark(out, {left, centre.y + kMarkAbove});
  if (hasScoutBase(value)) appendScoutMark(out, {left, centre.y + kMarkBelow});
  if (value.nonMilitaryBase) appendNonMilitaryMark(out, {right, centre.y + kMarkBelow});
  if (value.pbg && (*value.pbg)[2] > 0) appendGasGiantMark(out, {right, centre.y + kMarkAbove});
  // The file's other base codes: beside the starport, then at the hex's
  // widest; more stand in the title and the list.
  constexpr MapPoint kCodePlaces[] = {{-6.2, -5.4}, {6.2, -5.4}, {-9.0, 0}, {9.0, 0}};
  const std::string codes = otherBaseCodes(value);
  for (std::size_t i = 0; i < codes.size() && i < std::size(kCodePlaces); ++i) {
    appendBaseCodeMark(out, {centre.x + kCodePlaces[i].x, centre.y + kCodePlaces[i].y}, codes[i]);
  }
  constexpr std::string_view kBold = " font-weight=\"bold\"";
  constexpr std::string_view kBoldOnHalo =
      " font-weight=\"bold\" stroke=\"#ffffff\" stroke-width=\"0.60\" stroke-linejoin=\"round\""
      " paint-order=\"stroke\"";
  appendText(out, {centre.x, centre.y - 4.7}, 2.8, std::string_view(&value.uwp.starport, 1),
             halos.starport[index] ? kBoldOnHalo : kBold);
  // Long names go onto two lines between the disc and the UWP, or are set
  // smaller, so that they stay within the hex; one wider still crosses the
  // hex's sides, and stands on its halo.
  const bool nameHalo = halos.name[index] || nameBox(frame, lines).right > 7;
  appendName(out, centre, frame, lines, nameHalo ? kHalo : std::string_view());
  appendText(out, {centre.x, centre.y + 9.0}, 1.9, uwpView(uwpText(value.uwp, DigitAlphabet::EHex)),
             halos.uwp[index] ? kHalo : std::string_view());
  out += "</g>\n";
}

void appendRouteEnd(SvgOut& out, const HexWorlds& worlds, const Hex& hex) {
  const auto number = hexNumber(hex);
  out += std::string_view(number.data(), number.size());
  if (const SectorWorld* value = worlds.at[sectorIndex(hex)]; value != nullptr) {
    out += ' ';
    appendXmlText(out, value->name);
  }
}

// A route's line: a <line> where it is straight, a <polyline> where it
// bends round a world; then "><title>".
void appendRouteLine(SvgOut& out, const RoutePath& path) {
  if (path.count == 2) {
    appendLine(out, path.points[0], path.points[1], "><title>");
    return;
  }
  out += "<polyline points=\"";
  for (int i = 0; i < path.count; ++i) {
    if (i > 0) out += ' ';
    appendPoint(out, path.points[i].x, path.points[i].y);
  }
  out += "\" fill=\"none\" stroke-linejoin=\"round\"><title>";
}

// A note where a route leaves a subsector's page: "to 2501 Name", just
// outside the frame where the route meets its edge, along the edge (upwards
// on the left, downwards on the right), between the frame and the words of
// its direction.
enum class Edge { Top, Right, Bottom, Left };
struct EdgeNote {
  Edge edge = Edge::Top;
  double along = 0;  // its middle: x on the top and bottom, y on the sides
  double length = 0;
  Hex far;
  std::string words;
};

constexpr double kNoteSize = 2.0;
constexpr double kNoteOff = 0.7;  // from the frame to the near side of the letters

// The note for a route that meets the edge of the frame at `point`.
EdgeNote noteAt(MapPoint point, const Hex& far, std::string words, double width, double height) {
  EdgeNote note;
  note.far = far;
  note.words = std::move(words);
  note.length = kSansAdvance * kNoteSize * static_cast<double>(characterCount(note.words));
  const double toLeft = point.x;
  const double toRight = width - point.x;
  const double toTop = point.y;
  const double toBottom = height - point.y;
  const double nearest = std::min({toLeft, toRight, toTop, toBottom});
  note.edge = nearest == toTop      ? Edge::Top
              : nearest == toBottom ? Edge::Bottom
              : nearest == toLeft   ? Edge::Left
                                    : Edge::Right;
  note.along = note.edge == Edge::Top || note.edge == Edge::Bottom ? point.x : point.y;
  return note;
}

// The notes placed along their edges: each at its route's end where it can
// be, moved on past the one before where they would meet; one note for the
// routes of an edge to one world.
void placeEdgeNotes(std::vector<EdgeNote>& notes) {
  std::stable_sort(notes.begin(), notes.end(), [](const EdgeNote& a, const EdgeNote& b) {
    if (a.edge != b.edge) return a.edge < b.edge;
    return a.along < b.along;
  });
  std::vector<EdgeNote> placed;
  for (EdgeNote& note : notes) {
    if (std::any_of(placed.begin(), placed.end(), [&](const EdgeNote& other) {
          return other.edge == note.edge && other.far == note.far;
        })) {
      continue;
    }
    if (!placed.empty() && placed.back().edge == note.edge) {
      const EdgeNote& before = placed.back();
      note.along = std::max(note.along, before.along + (before.length + note.length) / 2 + 1.5);
    }
    placed.push_back(std::move(note));
  }
  notes = std::move(placed);
}

// Each route with an end in the frame's area, under the worlds: trade
// routes first, the communication routes over them. A route that leaves
// the area is cut at its edge, and noted there with its far end's hex and
// name (one note for the routes of one pair of worlds).
std::vector<EdgeNote> appendRoutes(SvgOut& out, const MapFrame& frame, const MapContent& map,
                                   Halos& halos) {
  const HexWorlds worlds = hexWorldsOf(map.worlds);
  const bool cut = frame.grid.hexCount() < kSectorHexes;
  const double width = gridWidth(frame.grid);
  const double height = gridHeight(frame.grid);
  std::vector<RoutePath> paths(map.routes.size());
  std::vector<EdgeNote> notes;
  for (std::size_t i = 0; i < map.routes.size(); ++i) {
    const Route& route = map.routes[i];
    const bool startIn = frame.grid.holds(route.start);
    if (!startIn && !frame.grid.holds(route.end)) continue;
    paths[i] = routePath(frame.grid, route, worlds);
    markHalos(halos, frame, route, paths[i]);
    if (!cut || (startIn && frame.grid.holds(route.end))) continue;
    const Hex far = startIn ? route.end : route.start;
    const auto number = hexNumber(far);
    std::string words = "to ";
    words.append(number.data(), number.size());
    if (const SectorWorld* value = worlds.at[sectorIndex(far)]; value != nullptr) {
      words += ' ';
      words += value->name;
    }
    notes.push_back(noteAt(pathLeaving(paths[i], startIn, width, height), far, std::move(words),
                           width, height));
  }
  placeEdgeNotes(notes);
  if (cut) {
    out += "<clipPath id=\"grid-edge\"><rect width=\"";
    appendFixed(out, width);
    out += "\" height=\"";
    appendFixed(out, height);
    out += "\"/></clipPath>\n";
  }
  for (const RouteKind kind : {RouteKind::Trade, RouteKind::Communication}) {
    out += "<g";
    if (cut) out += " clip-path=\"url(#grid-edge)\"";
    out += kind == RouteKind::Trade ? kTradePaint : kCommunicationPaint;
    out += ">\n";
    for (std::size_t i = 0; i < map.routes.size(); ++i) {
      const Route& route = map.routes[i];
      if (route.kind != kind || paths[i].count == 0) continue;
      appendRouteLine(out, paths[i]);
      out += kind == RouteKind::Trade ? "Trade route: " : "Communication route: ";
      appendRouteEnd(out, worlds, route.start);
      out += " \u2013 ";
      appendRouteEnd(out, worlds, route.end);
      out += paths[i].count == 2 ? "</title></line>\n" : "</title></polyline>\n";
    }
    out += "</g>\n";
  }
  return notes;
}

// The notes of the routes that leave the page, outside the frame of
// `width` by `height`.
void appendEdgeNotes(SvgOut& out, const std::vector<EdgeNote>& notes, double width, double height) {
  if (notes.empty()) return;
  out += "<g fill=\"#444444\" font-style=\"italic\"";
  appendAttribute(out, "font-size", kNoteSize);
  out += ">\n";
  const double beyond = kNoteOff + 0.73 * kNoteSize;  // to the baseline, past the letters
  for (const EdgeNote& note : notes) {
    MapPoint at{note.along, -kNoteOff};
    int degrees = 0;
    switch (note.edge) {
      case Edge::Top: break;
      case Edge::Bottom: at = {note.along, height + beyond}; break;
      case Edge::Left:
        at = {-kNoteOff, note.along};
        degrees = -90;
        break;
      case Edge::Right:
        at = {width + kNoteOff, note.along};
        degrees = 90;
        break;
    }
    out += "<text";
    appendAttribute(out, "x", at.x);
    appendAttribute(out, "y", at.y);
    if (degrees != 0) {
      out += degrees < 0 ? " transform=\"rotate(-90 " : " transform=\"rotate(90 ";
      appendPoint(out, at.x, at.y);
      out += ")\"";
    }
    out += '>';
    appendXmlText(out, note.words);
    out += "</text>\n";
  }
  out += "</g>\n";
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
  const CornerTexts corners = cornerTextsOf(frame.grid);
  for (int index = 0; index < frame.grid.hexCount(); ++index) {
    appendHexOutline(out, corners, frame.grid, hexAt(frame.grid, index));
  }
  out += "\"/>\n";
  if (sector) appendSubsectorBorders(out, corners, frame.grid);
  // Each world's name set once, for its halo and its text.
  Halos halos;
  std::vector<NameLines> names(map.worlds.size());
  for (std::size_t i = 0; i < map.worlds.size(); ++i) {
    const SectorWorld& value = map.worlds[i];
    if (!value.hex || !frame.grid.holds(*value.hex)) continue;
    names[i] = worldNameLines(frame, value.name);
    const auto index = static_cast<std::size_t>(sectorIndex(*value.hex));
    if (halos.named[index]) continue;
    halos.named[index] = true;
    halos.nameBoxes[index] = nameBox(frame, names[i]);
  }
  const std::vector<EdgeNote> notes = appendRoutes(out, frame, map, halos);
  if (frame.detail == MapDetail::Full) {
    // The numbers that a route passes behind in a group of their own, on
    // their halo.
    for (const bool halo : {false, true}) {
      bool opened = false;
      for (int index = 0; index < frame.grid.hexCount(); ++index) {
        const Hex hex = hexAt(frame.grid, index);
        if (halos.number[sectorIndex(hex)] != halo) continue;
        if (!opened) {
          out += "<g fill=\"#666666\" font-size=\"2.00\"";
          if (halo) out += kHalo;
          out += ">\n";
          opened = true;
        }
        const MapPoint centre = centreOf(frame.grid, hex);
        const auto number = hexNumber(hex);
        out += "<text";
        appendAttribute(out, "x", centre.x);
        appendAttribute(out, "y", centre.y - 7.1);
        out += '>';
        out += std::string_view(number.data(), number.size());
        out += "</text>\n";
      }
      if (opened) out += "</g>\n";
    }
  }
  for (std::size_t i = 0; i < map.worlds.size(); ++i) {
    const SectorWorld& value = map.worlds[i];
    if (value.hex && frame.grid.holds(*value.hex)) appendWorld(out, frame, value, names[i], halos);
  }
  appendEdgeNotes(out, notes, gridWidth(frame.grid), gridHeight(frame.grid));
  out += "</g>\n";
}
