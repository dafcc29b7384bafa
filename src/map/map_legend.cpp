/*
 * Chooses which marks and routes a sheet's legend explains, lays them out in cells with a
 * one-parsec bar, and writes the four direction words round the grid. legendOf turns the frame's
 * detail and the worlds inside its area into an ordered list of entries, which appendLegend then
 * draws row by row, taking a symbol and its words from the two switches on LegendItem. legendRows
 * has to agree with appendLegend's layout, scale bar included. Positions on the sheet are in
 * millimetres, while symbols are drawn in map units inside a scaled group.
 */
#include "map/map_legend.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "map/map_marks.h"

namespace {

// One parsec, a hex step, at the frame's scale: a bar with its ends marked.
void appendScaleBar(SvgOut& out, MapPoint at, double scale, double size) {
  // Neighbouring centres are kHexHeight apart in every direction, as the next column lies 16.5
  // across and half a hex down. At scale 0.5 the bar is about 9.53 mm long.
  const double length = kHexHeight * scale;
  out += "<g stroke=\"#222222\"";
  appendAttribute(out, "stroke-width", size * 0.12);
  out += ">\n";
  appendLine(out, at, {at.x + length, at.y}, "/>\n");
  appendLine(out, {at.x, at.y - size * 0.35}, {at.x, at.y + size * 0.35}, "/>\n");
  appendLine(out, {at.x + length, at.y - size * 0.35}, {at.x + length, at.y + size * 0.35}, "/>\n");
  out += "</g>\n";
  out += "<g";
  out += kSans;
  out += '>';
  appendText(out, {at.x + length + size * 0.6, at.y + size * 0.35}, size, "1 parsec");
  out += "</g>\n";
}

std::string legendWords(const LegendEntry& entry) {
  switch (entry.item) {
    case LegendItem::Water: return "world with water";
    case LegendItem::Dry: return "world without water";
    case LegendItem::WaterNotKnown: return "water not known";
    case LegendItem::BaseCode: return baseCodeWords(entry.code);
    case LegendItem::Belt: return "planetoid belt";
    case LegendItem::Amber: return "amber zone";
    case LegendItem::Red: return "red zone";
    case LegendItem::Naval: return "naval base";
    case LegendItem::Scout: return "scout base";
    case LegendItem::NonMilitary: return "non-military base (\u25a1 in the list)";
    case LegendItem::GasGiants: return "gas giants";
    case LegendItem::Communication: return "communication route";
    // Stands for Trade. A new LegendItem needs its own case here and in appendLegendSymbol, or it
    // is shown as a trade route.
    default: return "trade route";
  }
}

// The item's symbol in map units, centred on the origin.
void appendLegendSymbol(SvgOut& out, const LegendEntry& entry) {
  const MapPoint origin{0, 0};
  switch (entry.item) {
    case LegendItem::Water: appendDisc(out, origin, Water::Some); break;
    case LegendItem::Dry: appendDisc(out, origin, Water::None); break;
    case LegendItem::WaterNotKnown: appendDisc(out, origin, Water::NotKnown); break;
    case LegendItem::BaseCode: appendBaseCodeMark(out, origin, entry.code); break;
    case LegendItem::Belt: appendBelt(out, origin); break;
    case LegendItem::Amber:
      // The ring goes round a dry disc, as it would round a world on the map.
      appendDisc(out, origin, Water::None);
      appendZoneRing(out, origin, 'A');
      break;
    case LegendItem::Red:
      appendDisc(out, origin, Water::None);
      appendZoneRing(out, origin, 'R');
      break;
    case LegendItem::Naval: appendNavalMark(out, origin); break;
    case LegendItem::Scout: appendScoutMark(out, origin); break;
    case LegendItem::NonMilitary: appendNonMilitaryMark(out, origin); break;
    case LegendItem::GasGiants: appendGasGiantMark(out, origin); break;
    case LegendItem::Communication:
      // The line is 12 units long, inside the 13 that appendLegend allows a symbol. The paint's
      // attributes come last in the tag, which is closed separately.
      appendLine(out, {-6, 0}, {6, 0}, kCommunicationPaint);
      out += "/>\n";
      break;
    default:
      appendLine(out, {-6, 0}, {6, 0}, kTradePaint);
      out += "/>\n";
      break;
  }
}

}  // namespace

void appendDirections(SvgOut& out, const MapFrame& frame, double size, double gap) {
  const double width = gridWidth(frame.grid) * frame.scale;
  const double height = gridHeight(frame.grid) * frame.scale;
  const MapPoint middle = {frame.at.x + width / 2, frame.at.y + height / 2};
  out += "<g";
  out += kSans;
  out += " text-anchor=\"middle\" fill=\"#444444\"";
  appendAttribute(out, "font-size", size);
  out += ">\n";
  const auto text = [&](MapPoint at, int degrees, std::string_view words) {
    out += "<text";
    appendAttribute(out, "x", at.x);
    appendAttribute(out, "y", at.y);
    if (degrees != 0) {
      out += " transform=\"rotate(";
      // Only the sign of `degrees` counts. Turning about the text's own anchor keeps it in its
      // place.
      out += degrees < 0 ? "-90 " : "90 ";
      appendPoint(out, at.x, at.y);
      out += ")\"";
    }
    out += '>';
    out += words;
    out += "</text>\n";
  };
  text({middle.x, frame.at.y - gap}, 0, "COREWARD");
  // y is the baseline, so the letters' height is added to keep the gap above them: with size 4 and
  // gap 2 it lies 5 mm below the grid. The other three words have their baseline towards the grid
  // and need no such addition.
  text({middle.x, frame.at.y + height + gap + size * 0.75}, 0, "RIMWARD");
  text({frame.at.x - gap, middle.y}, -90, "SPINWARD");
  text({frame.at.x + width + gap, middle.y}, 90, "TRAILING");
  out += "</g>\n";
}

std::vector<LegendEntry> legendOf(const MapFrame& frame, const std::vector<SectorWorld>& worlds) {
  bool waterNotKnown = false;
  std::string codes;
  for (const SectorWorld& value : worlds) {
    if (!value.hex || !frame.grid.holds(*value.hex)) continue;
    // A belt is drawn without regard to its water, so it must not call for the grey disc's entry.
    waterNotKnown = waterNotKnown || (!isBelt(value) && waterOf(value) == Water::NotKnown);
    if (frame.detail == MapDetail::Full) {
      for (const char code : otherBaseCodes(value)) {
        if (codes.find(code) == std::string::npos) codes += code;
      }
    }
  }
  // Sorting makes the order independent of the worlds' order: codes met as W, M, W are listed as
  // M, W.
  std::sort(codes.begin(), codes.end());
  std::vector<LegendEntry> entries = {{LegendItem::Water}, {LegendItem::Dry}};
  if (waterNotKnown) entries.push_back({LegendItem::WaterNotKnown});
  for (const LegendItem item : {LegendItem::Belt, LegendItem::Amber, LegendItem::Red}) {
    entries.push_back({item});
  }
  if (frame.detail == MapDetail::Full) {
    for (const LegendItem item : {LegendItem::Naval, LegendItem::Scout, LegendItem::NonMilitary}) {
      entries.push_back({item});
    }
    for (const char code : codes) entries.push_back({LegendItem::BaseCode, code});
    entries.push_back({LegendItem::GasGiants});
  }
  entries.push_back({LegendItem::Communication});
  entries.push_back({LegendItem::Trade});
  return entries;
}

int legendRows(std::size_t items, int columns) {
  // Rounds up, with one cell more for the scale bar: 10 items in 5 columns give 15 / 5 = 3 rows,
  // the last for the bar alone. `columns` must be at least 1.
  return static_cast<int>((items + 1 + static_cast<std::size_t>(columns) - 1) /
                          static_cast<std::size_t>(columns));
}

void appendLegend(SvgOut& out, std::span<const LegendEntry> items, MapPoint at, int columns,
                  double columnWidth, double rowStep, double scale, double size) {
  const double symbolWidth = 13 * scale;
  // Runs one step past the last item on purpose, as that cell takes the scale bar; without items
  // the bar stands in the first cell. With 3 columns, i = 7 falls in row 2, column 1, both counted
  // from 0.
  for (std::size_t i = 0; i <= items.size(); ++i) {
    const std::size_t row = i / columns;
    const MapPoint cell = {at.x + columnWidth * static_cast<double>(i % columns),
                           at.y + rowStep * static_cast<double>(row)};
    if (i == items.size()) {
      appendScaleBar(out, {cell.x, cell.y}, scale, size);
      break;
    }
    // The group's origin is the symbol's centre. It is closed before the words, so that `size`
    // stays in millimetres.
    openScaledGroup(out, {cell.x + symbolWidth / 2, cell.y}, scale);
    appendLegendSymbol(out, items[i]);
    out += "</g>\n";
    out += "<g";
    out += kSans;
    out += '>';
    appendText(out, {cell.x + symbolWidth + size * 0.4, cell.y + size * 0.35}, size,
               legendWords(items[i]));
    out += "</g>\n";
  }
}
