// The pages themselves: their headings and the line of the answers, the
// subsector's page, the sector's overview and sheet, and a world's title.
// What they draw comes from map_grid, map_legend and map_world_list, in the
// pieces of map_svg.
#include "map/sector_map.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_grid.h"
#include "map/map_legend.h"
#include "map/map_marks.h"
#include "map/map_svg.h"
#include "map/map_world_list.h"
#include "report/world_words.h"

namespace {

// The margin of a printed page, in millimetres.
constexpr double kPageMargin = 10;
// A subsector's map on a printed page: map units to millimetres.
constexpr double kSubsectorPageScale = 0.82;

// A printed page's heading, within its margin.
constexpr MapPoint kPageHeading{kPageMargin, kPageMargin + 6};
constexpr double kPageHeadingSize = 6.5;

// "Subsector C", with ": Vorlan" when it has a name.
std::string subsectorHeading(const SectorNames& names, int subsector) {
  std::string text = "Subsector ";
  text += static_cast<char>('A' + subsector);
  if (!names.subsectors[subsector].empty()) {
    text += ": ";
    text += names.subsectors[subsector];
  }
  return text;
}

// "Sector", with ": Marlowe Reach" when it has a name.
std::string sectorHeading(const SectorNames& names) {
  std::string text = "Sector";
  if (!names.sector.empty()) {
    text += ": ";
    text += names.sector;
  }
  return text;
}

// The title in bold, and a line under it.
void appendHeading(SvgOut& out, MapPoint at, double size, std::string_view heading,
                   std::string_view below) {
  out += "<g";
  out += kSans;
  out += ">\n";
  appendText(out, at, size, heading, " font-weight=\"bold\"");
  appendText(out, {at.x, at.y + size * 0.85}, size * 0.47, below);
  out += "</g>\n";
}

// The seed and the answers: "Sector: Marlowe Reach. Seed 7; Standard nature,
// ...", the sector first on a subsector's page where it has a name; no seed
// for worlds read from a file.
std::string headingLine(const MapContent& map, bool withSector) {
  std::string line;
  if (withSector && !map.names.sector.empty()) {
    line = sectorHeading(map.names);
    line += ". ";
  }
  if (map.runSeed) {
    line += "Seed ";
    appendNumber(line, *map.runSeed);
    line += "; ";
  }
  line += map.answers;
  return line;
}

// A sheet's start: its SVG titled "<heading>, seed N" (the heading alone
// without a seed), and the heading in bold at `at` over the line of the seed
// and the answers.
void appendPageStart(SvgOut& out, const MapContent& map, SheetSize sheet, std::string_view heading,
                     bool withSector, MapPoint at, double size) {
  std::string title(heading);
  if (map.runSeed) {
    title += ", seed ";
    appendNumber(title, *map.runSeed);
  }
  appendSvgStart(out, sheet.width, sheet.height, title);
  appendHeading(out, at, size, heading, headingLine(map, withSector));
}

// "N worlds in M hexes."
std::string countWords(int worlds, int hexes) {
  std::string words;
  appendNumber(words, static_cast<std::uint64_t>(worlds));
  words += worlds == 1 ? " world in " : " worlds in ";
  appendNumber(words, static_cast<std::uint64_t>(hexes));
  words += " hexes.";
  return words;
}

int worldsIn(const std::vector<SectorWorld>& worlds, const HexArea& area) {
  return static_cast<int>(std::count_if(worlds.begin(), worlds.end(), [&](const SectorWorld& v) {
    return v.hex && area.holds(*v.hex);
  }));
}

// The room a page of the area takes, made at once: more than its hexes,
// worlds and routes come to on any page.
std::size_t pageRoom(const MapContent& map, const HexArea& area) {
  return 32768 + 200 * static_cast<std::size_t>(area.hexCount()) +
         1400 * static_cast<std::size_t>(worldsIn(map.worlds, area)) + 400 * map.routes.size();
}

}  // namespace

MapFrame subsectorPageFrame(int subsector) {
  MapFrame frame;
  frame.grid = subsectorArea(subsector);
  frame.scale = kSubsectorPageScale;
  frame.at = {kPageMargin + 6, kPageMargin + 21};
  return frame;
}

void appendSubsectorPage(SvgOut& out, const MapContent& map, int subsector) {
  out.room(pageRoom(map, subsectorArea(subsector)));
  const SheetSize sheet = paperSize(map.paper);
  const std::string heading = subsectorHeading(map.names, subsector);
  appendPageStart(out, map, sheet, heading, true, kPageHeading, kPageHeadingSize);

  const MapFrame frame = subsectorPageFrame(subsector);
  appendFrame(out, frame, map);
  appendDirections(out, frame, 3, 2.2);
  const double mapRight = frame.at.x + gridWidth(frame.grid) * frame.scale;
  const double mapBottom = frame.at.y + gridHeight(frame.grid) * frame.scale;

  // The legend in a column right of the map.
  const double legendLeft = mapRight + 9;
  const std::vector<LegendEntry> legend = legendOf(frame, map.worlds);
  appendLegend(out, legend, {legendLeft, frame.at.y + 3}, 1, 0, 6.2, frame.scale, 2.6);
  out += "<g";
  out += kSans;
  out += " fill=\"#000000\">\n";
  double noteY = frame.at.y + 3 + 6.2 * legendRows(legend.size(), 1) + 4;
  const auto note = [&](std::string_view words) {
    appendText(out, {legendLeft, noteY}, 2.6, words);
    noteY += 3.6;
  };
  note(countWords(worldsIn(map.worlds, frame.grid), frame.grid.hexCount()));
  note("In each hex: its number,");
  note("the starport, the world,");
  note("its name and its UWP.");
  out += "</g>\n";

  // The world list under the map.
  std::vector<const SectorWorld*> worlds;
  for (const SectorWorld& value : map.worlds) {
    if (value.hex && frame.grid.holds(*value.hex)) worlds.push_back(&value);
  }
  const double listTop = mapBottom + 8.5;
  out += "<g";
  out += kSans;
  out += '>';
  appendText(out, {kPageMargin, listTop}, 3.2, "Worlds of " + heading, " font-weight=\"bold\"");
  out += "</g>\n";
  appendWorldList(out, worlds, {kPageMargin, listTop + 1.2}, sheet.width - 2 * kPageMargin,
                  sheet.height - kPageMargin - listTop - 1.2);
  out += "</svg>\n";
}

void appendOverviewPage(SvgOut& out, const MapContent& map, bool pagesFollow) {
  out.room(pageRoom(map, sectorArea()));
  const SheetSize sheet = paperSize(map.paper);
  appendPageStart(out, map, sheet, sectorHeading(map.names), false, kPageHeading, kPageHeadingSize);
  MapFrame frame;
  frame.grid = sectorArea();
  frame.detail = MapDetail::Overview;
  const std::vector<LegendEntry> legend = legendOf(frame, map.worlds);
  const int legendRowCount = legendRows(legend.size(), 4);
  constexpr double kLabelBand = 6;
  const double kLegendHeight = 5 * legendRowCount + 6;
  const double top = kPageMargin + 19;
  frame.scale = std::min(
      (sheet.width - 2 * kPageMargin - 2 * kLabelBand) / gridWidth(frame.grid),
      (sheet.height - kPageMargin - top - 2 * kLabelBand - kLegendHeight) / gridHeight(frame.grid));
  frame.at = {(sheet.width - gridWidth(frame.grid) * frame.scale) / 2, top + kLabelBand};
  appendFrame(out, frame, map);
  appendDirections(out, frame, 3, 2);
  const double legendTop = frame.at.y + gridHeight(frame.grid) * frame.scale + kLabelBand + 4;
  const double columnWidth = (sheet.width - 2 * kPageMargin) / 4;
  appendLegend(out, legend, {kPageMargin, legendTop}, 4, columnWidth, 5, frame.scale, 2.6);
  out += "<g";
  out += kSans;
  out += '>';
  std::string words = countWords(static_cast<int>(map.worlds.size()), kSectorHexes);
  if (pagesFollow) words += " Each subsector on a page of its own follows.";
  appendText(out, {kPageMargin, legendTop + 5 * legendRowCount + 3}, 2.6, words);
  out += "</g>\n</svg>\n";
}

SheetSize sectorSheetSize() {
  const HexArea grid = sectorArea();
  return {gridWidth(grid) + 2 * 12 + 2 * 10, 12 + 27 + 10 + gridHeight(grid) + 10 + 30 + 12};
}

MapFrame sectorSheetFrame() {
  MapFrame frame;
  frame.grid = sectorArea();
  frame.at = {12 + 10, 12 + 27 + 10};
  return frame;
}

void appendSectorSheet(SvgOut& out, const MapContent& map) {
  out.room(pageRoom(map, sectorArea()));
  const SheetSize sheet = sectorSheetSize();
  appendPageStart(out, map, sheet, sectorHeading(map.names), false, {12, 12 + 9}, 10);
  const MapFrame frame = sectorSheetFrame();
  appendFrame(out, frame, map);
  appendDirections(out, frame, 6, 3.5);
  const double legendTop = frame.at.y + gridHeight(frame.grid) + 10 + 6;
  const std::vector<LegendEntry> legend = legendOf(frame, map.worlds);
  appendLegend(out, legend, {12, legendTop}, 6, (sheet.width - 24) / 6, 8, 1, 3.5);
  out += "<g";
  out += kSans;
  out += '>';
  appendText(out, {12, legendTop + 8 * legendRows(legend.size(), 6) + 4}, 3.5,
             countWords(static_cast<int>(map.worlds.size()), kSectorHexes) +
                 " In each hex: its number, the starport, the world, its name and its UWP.");
  out += "</g>\n</svg>\n";
}

void appendMapSvg(SvgOut& out, const MapContent& map) {
  if (map.subsector) {
    appendSubsectorPage(out, map, *map.subsector);
  } else {
    appendSectorSheet(out, map);
  }
}

void appendMapSvg(std::string& out, const MapContent& map) {
  SvgOut svg;
  appendMapSvg(svg, map);
  out += svg.written();
}

MapFrame mapSvgFrame(const MapContent& map) {
  return map.subsector ? subsectorPageFrame(*map.subsector) : sectorSheetFrame();
}

SheetSize mapSvgSheet(const MapContent& map) {
  return map.subsector ? paperSize(map.paper) : sectorSheetSize();
}
